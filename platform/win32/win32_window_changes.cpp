#include "platform/win32/win32_window_changes.h"

#include <dwmapi.h>
#include <shobjidl.h>

#include <algorithm>
#include <array>
#include <cwchar>

#include "platform/win32/rgba_icon.h"
#include "platform/win32/system_function.h"

namespace platform::win32 {

namespace {

using webhost::CursorIcon;
using webhost::WindowEffect;

// DWM attributes newer than the system headers: the frame's dark mode and the backdrop.
constexpr DWORD kDarkModeAttribute = 20;
constexpr DWORD kBackdropAttribute = 38;
constexpr DWORD kNoBackdrop = 1, kMicaBackdrop = 2, kTabbedBackdrop = 4;

// The composition attribute of the window's accent (blur and acrylic behind it).
constexpr DWORD kAccentPolicyAttribute = 19;
constexpr int kAccentOff = 0, kAccentBlur = 3, kAccentAcrylic = 4;
struct AccentPolicy {
  int state;
  int flags;
  DWORD tint;  // 0xAABBGGRR
  int animation;
};
struct CompositionData {
  DWORD attribute;
  void* data;
  SIZE_T size;
};
using SetCompositionFunction = BOOL(WINAPI*)(HWND, CompositionData*);

// The effects Windows has, in the order an effects record is read.
struct BackdropEffect {
  WindowEffect effect;
  Backdrop::Kind kind;
  std::optional<webhost::Theme> theme;
};
constexpr std::array kBackdropEffects = {
    BackdropEffect{WindowEffect::Mica, Backdrop::Kind::Mica, std::nullopt},
    BackdropEffect{WindowEffect::MicaDark, Backdrop::Kind::Mica, webhost::Theme::Dark},
    BackdropEffect{WindowEffect::MicaLight, Backdrop::Kind::Mica, webhost::Theme::Light},
    BackdropEffect{WindowEffect::Tabbed, Backdrop::Kind::Tabbed, std::nullopt},
    BackdropEffect{WindowEffect::TabbedDark, Backdrop::Kind::Tabbed, webhost::Theme::Dark},
    BackdropEffect{WindowEffect::TabbedLight, Backdrop::Kind::Tabbed, webhost::Theme::Light},
    BackdropEffect{WindowEffect::Blur, Backdrop::Kind::Blur, std::nullopt},
    BackdropEffect{WindowEffect::Acrylic, Backdrop::Kind::Acrylic, std::nullopt},
};

// The system cursor of each cursor icon, by the icon's code; the shapes Windows lacks show
// the nearest one it has.
const std::array<const wchar_t*, webhost::kCursorIconNames.size()> kCursors = {
    IDC_ARROW,        // Default
    IDC_CROSS,        // Crosshair
    IDC_HAND,         // Hand
    IDC_ARROW,        // Arrow
    IDC_SIZEALL,      // Move
    IDC_IBEAM,        // Text
    IDC_WAIT,         // Wait
    IDC_HELP,         // Help
    IDC_APPSTARTING,  // Progress
    IDC_NO,           // NotAllowed
    IDC_ARROW,        // ContextMenu
    IDC_CROSS,        // Cell
    IDC_IBEAM,        // VerticalText
    IDC_ARROW,        // Alias
    IDC_ARROW,        // Copy
    IDC_NO,           // NoDrop
    IDC_HAND,         // Grab
    IDC_HAND,         // Grabbing
    IDC_SIZEALL,      // AllScroll
    IDC_ARROW,        // ZoomIn
    IDC_ARROW,        // ZoomOut
    IDC_SIZEWE,       // EResize
    IDC_SIZENS,       // NResize
    IDC_SIZENESW,     // NeResize
    IDC_SIZENWSE,     // NwResize
    IDC_SIZENS,       // SResize
    IDC_SIZENWSE,     // SeResize
    IDC_SIZENESW,     // SwResize
    IDC_SIZEWE,       // WResize
    IDC_SIZEWE,       // EwResize
    IDC_SIZENS,       // NsResize
    IDC_SIZENESW,     // NeswResize
    IDC_SIZENWSE,     // NwseResize
    IDC_SIZEWE,       // ColResize
    IDC_SIZENS,       // RowResize
};

// The sizing edge of each resize direction (WM_SYSCOMMAND's SC_SIZE + edge), by its code.
constexpr std::array<WPARAM, webhost::kResizeDirectionNames.size()> kSizingEdges = {
    WMSZ_RIGHT,        // East
    WMSZ_TOP,          // North
    WMSZ_TOPRIGHT,     // NorthEast
    WMSZ_TOPLEFT,      // NorthWest
    WMSZ_BOTTOM,       // South
    WMSZ_BOTTOMRIGHT,  // SouthEast
    WMSZ_BOTTOMLEFT,   // SouthWest
    WMSZ_LEFT,         // West
};
// SC_MOVE with the caption as the place the drag starts from.
constexpr WPARAM kMoveFromCaption = SC_MOVE | HTCAPTION;

// The taskbar's progress states, by the status's code.
constexpr std::array<TBPFLAG, webhost::kProgressStatusNames.size()> kProgressStates = {
    TBPF_NOPROGRESS,     // none
    TBPF_NORMAL,         // normal
    TBPF_INDETERMINATE,  // indeterminate
    TBPF_PAUSED,         // paused
    TBPF_ERROR,          // error
};

DWORD tint_of(const webhost::Color& color) {
  return static_cast<DWORD>(color.alpha) << 24 | static_cast<DWORD>(color.blue) << 16 |
         static_cast<DWORD>(color.green) << 8 | color.red;
}

void set_accent(HWND window, int state, const webhost::Color& tint) {
  static const auto set_composition =
      system_function<SetCompositionFunction>(L"user32.dll", "SetWindowCompositionAttribute");
  if (!set_composition) return;
  AccentPolicy accent{state, 2, tint_of(tint), 0};  // 2: the tint is drawn over the blur
  CompositionData data{kAccentPolicyAttribute, &accent, sizeof(accent)};
  set_composition(window, &data);
}

void set_dwm_value(HWND window, DWORD attribute, DWORD value) {
  DwmSetWindowAttribute(window, attribute, &value, sizeof(value));
}

DWORD ex_style_of(HWND window) {
  return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
}

void set_ex_style(HWND window, DWORD bits, bool on) {
  const DWORD ex_style = ex_style_of(window);
  SetWindowLongPtrW(window, GWL_EXSTYLE,
                    static_cast<LONG_PTR>(on ? ex_style | bits : ex_style & ~bits));
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

RECT monitor_rect(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcMonitor;
}

// The client area on the desktop.
RECT client_on_screen(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  return client;
}

bool same_rect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

std::optional<Backdrop> backdrop_for(const webhost::WindowEffects& effects) {
  for (WindowEffect effect : effects.effects) {
    auto found = std::find_if(kBackdropEffects.begin(), kBackdropEffects.end(),
                              [&](const BackdropEffect& known) { return known.effect == effect; });
    if (found != kBackdropEffects.end()) {
      return Backdrop{found->kind, found->theme, effects.color.value_or(kDefaultTint)};
    }
  }
  return std::nullopt;
}

bool system_prefers_dark() {
  DWORD light = 1;
  DWORD size = sizeof(light);
  const LSTATUS read = RegGetValueW(
      HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
      L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
  return read == ERROR_SUCCESS && light == 0;
}

WindowChanges::WindowChanges(const HWND& window)
    : window_(window),
      cursor_(LoadCursorW(nullptr, IDC_ARROW)),
      shown_dark_(system_prefers_dark()) {}

WindowChanges::~WindowChanges() {
  if (grab_) ClipCursor(nullptr);
  if (taskbar_) taskbar_->Release();
  if (overlay_) DestroyIcon(overlay_);
  if (com_started_) CoUninitialize();
}

void WindowChanges::show_styles(const webhost::WindowChange& change) {
  if (change.skip_taskbar) set_ex_style(window_, WS_EX_TOOLWINDOW, *change.skip_taskbar);
  if (change.ignore_cursor_events) show_pass_through(*change.ignore_cursor_events);
}

void WindowChanges::show(const webhost::WindowChange& change,
                         const webhost::WindowState& recorded) {
  if (change.fullscreen) show_fullscreen(*change.fullscreen);
  show_stacking(change);
  show_taskbar(change);
  show_theme(change);
  if (change.effects) show_effects(*change.effects);
  if (change.content_protected) {
    // Excluded from capture where the system can, else shown black in it.
    if (!SetWindowDisplayAffinity(window_,
                                  *change.content_protected ? WDA_EXCLUDEFROMCAPTURE : WDA_NONE) &&
        *change.content_protected) {
      SetWindowDisplayAffinity(window_, WDA_MONITOR);
    }
  }
  show_cursor(change, recorded);
  show_requests(change);
}

// The frame's style is already the full-screen one (or the windowed one when leaving).
void WindowChanges::show_fullscreen(bool on) {
  if (on) {
    if (!windowed_) {
      WINDOWPLACEMENT placement{};
      placement.length = sizeof(placement);
      GetWindowPlacement(window_, &placement);
      windowed_ = placement;
    }
    const RECT screen = monitor_rect(window_);
    SetWindowPos(window_, HWND_TOP, screen.left, screen.top, screen.right - screen.left,
                 screen.bottom - screen.top, SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return;
  }
  if (!windowed_) return;
  SetWindowPlacement(window_, &*windowed_);
  SetWindowPos(window_, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  windowed_.reset();
}

// Staying below the others: moved to the bottom now, and kept there when the system would
// raise the window (WM_WINDOWPOSCHANGING) or has raised it (WM_WINDOWPOSCHANGED).
void WindowChanges::show_stacking(const webhost::WindowChange& change) {
  if (!change.always_on_bottom) return;
  bottom_ = *change.always_on_bottom;
  if (bottom_) {
    SetWindowPos(window_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

// The taskbar button: a tool window (show_styles) has none; the shell is told at once, as it
// looks at the style only when a window shows.
void WindowChanges::show_taskbar(const webhost::WindowChange& change) {
  if (change.skip_taskbar) {
    if (ITaskbarList3* list = taskbar()) {
      *change.skip_taskbar ? list->DeleteTab(window_) : list->AddTab(window_);
    }
  }
  if (change.progress) {
    if (change.progress->status) progress_status_ = *change.progress->status;
    if (change.progress->progress)
      progress_ = std::min<std::uint64_t>(*change.progress->progress, 100);
    if (ITaskbarList3* list = taskbar()) {
      list->SetProgressState(window_, kProgressStates[static_cast<std::size_t>(progress_status_)]);
      if (progress_status_ != webhost::ProgressStatus::None &&
          progress_status_ != webhost::ProgressStatus::Indeterminate) {
        list->SetProgressValue(window_, progress_, 100);
      }
    }
  }
  if (change.overlay_icon) {
    HICON icon = *change.overlay_icon ? icon_from_rgba(**change.overlay_icon) : nullptr;
    if (ITaskbarList3* list = taskbar()) list->SetOverlayIcon(window_, icon, L"");
    if (overlay_) DestroyIcon(overlay_);
    overlay_ = icon;
  }
}

void WindowChanges::show_theme(const webhost::WindowChange& change) {
  if (!change.theme) return;
  forced_theme_ = *change.theme;
  shown_dark_ = dark();
  show_frame_theme();
}

// The frame is drawn dark or light: as a backdrop forces it, else as the window's theme.
void WindowChanges::show_frame_theme() {
  const bool frame_dark = backdrop_theme_ ? *backdrop_theme_ == webhost::Theme::Dark : dark();
  set_dwm_value(window_, kDarkModeAttribute, frame_dark ? TRUE : FALSE);
}

// Clearing removes blur, acrylic and the backdrop, in that order.
void WindowChanges::show_effects(const std::optional<webhost::WindowEffects>& effects) {
  const auto backdrop = effects ? backdrop_for(*effects) : std::nullopt;
  if (effects && !backdrop) return;  // a record without an effect Windows has changes nothing
  if (!backdrop) {
    set_accent(window_, kAccentOff, kDefaultTint);
    set_dwm_value(window_, kBackdropAttribute, kNoBackdrop);
    backdrop_theme_.reset();
    show_frame_theme();
    return;
  }
  switch (backdrop->kind) {
    case Backdrop::Kind::Mica:
    case Backdrop::Kind::Tabbed:
      backdrop_theme_ = backdrop->theme;
      show_frame_theme();
      set_dwm_value(window_, kBackdropAttribute,
                    backdrop->kind == Backdrop::Kind::Mica ? kMicaBackdrop : kTabbedBackdrop);
      break;
    case Backdrop::Kind::Blur:
      set_accent(window_, kAccentBlur, backdrop->tint);
      break;
    case Backdrop::Kind::Acrylic:
      set_accent(window_, kAccentAcrylic, backdrop->tint);
      break;
  }
}

// Mouse input passes through a layered, transparent window; fully opaque, it looks the same.
void WindowChanges::show_pass_through(bool on) {
  set_ex_style(window_, WS_EX_LAYERED | WS_EX_TRANSPARENT, on);
  if (on) SetLayeredWindowAttributes(window_, 0, 255, LWA_ALPHA);
}

// The cursor's shape and visibility over the client area are WM_SETCURSOR's answer; they are
// set at once when the cursor is there now.
void WindowChanges::show_cursor(const webhost::WindowChange& change,
                                const webhost::WindowState& recorded) {
  if (change.cursor_icon || change.cursor_visible) {
    cursor_ = recorded.cursor_visible
                  ? LoadCursorW(nullptr, kCursors[static_cast<std::size_t>(recorded.cursor_icon)])
                  : nullptr;
    POINT at{};
    GetCursorPos(&at);
    if (WindowFromPoint(at) == window_) SetCursor(cursor_);
  }
  if (change.cursor_position) {
    POINT at{change.cursor_position->x, change.cursor_position->y};
    ClientToScreen(window_, &at);
    SetCursorPos(at.x, at.y);
  }
  if (change.cursor_grab) {
    grab_ = *change.cursor_grab;
    grab_ ? confine_cursor() : (void)ClipCursor(nullptr);
  }
}

void WindowChanges::confine_cursor() {
  const RECT client = client_on_screen(window_);
  ClipCursor(&client);
}

// Attention and the drags, which the system carries out with the button that is down.
void WindowChanges::show_requests(const webhost::WindowChange& change) {
  if (change.attention) {
    FLASHWINFO flash{};
    flash.cbSize = sizeof(flash);
    flash.hwnd = window_;
    if (!*change.attention) {
      flash.dwFlags = FLASHW_STOP;
    } else if (**change.attention == webhost::AttentionType::Critical) {
      flash.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
    } else {
      flash.dwFlags = FLASHW_TRAY;
      flash.uCount = 4;
    }
    FlashWindowEx(&flash);
  }
  // Posted: the system's move or size loop runs when the loop gets to it, not inside the call.
  POINT at{};
  GetCursorPos(&at);
  const LPARAM where = MAKELPARAM(at.x, at.y);
  if (change.start_drag) {
    ReleaseCapture();
    PostMessageW(window_, WM_SYSCOMMAND, kMoveFromCaption, where);
  }
  if (change.start_resize_drag) {
    ReleaseCapture();
    PostMessageW(window_, WM_SYSCOMMAND,
                 SC_SIZE | kSizingEdges[static_cast<std::size_t>(*change.start_resize_drag)],
                 where);
  }
}

void WindowChanges::read_back(webhost::WindowState& state) const {
  if (!window_) return;
  RECT outer{};
  GetWindowRect(window_, &outer);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
  state.fullscreen = !(style & WS_CAPTION) && same_rect(outer, monitor_rect(window_));
  const DWORD ex_style = ex_style_of(window_);
  state.skip_taskbar = (ex_style & WS_EX_TOOLWINDOW) != 0;
  state.ignore_cursor_events = (ex_style & WS_EX_TRANSPARENT) != 0;
  DWORD affinity = WDA_NONE;
  if (GetWindowDisplayAffinity(window_, &affinity)) state.content_protected = affinity != WDA_NONE;
  RECT clip{};
  state.cursor_grab = GetClipCursor(&clip) && same_rect(clip, client_on_screen(window_));
  state.theme = dark() ? webhost::Theme::Dark : webhost::Theme::Light;
}

bool WindowChanges::handle(UINT message, WPARAM, LPARAM lparam, LRESULT& result) {
  switch (message) {
    case WM_SETCURSOR:
      if (LOWORD(lparam) != HTCLIENT) return false;
      SetCursor(cursor_);
      result = TRUE;
      return true;
    case WM_WINDOWPOSCHANGING:
      if (bottom_) {
        auto* position = reinterpret_cast<WINDOWPOS*>(lparam);
        position->hwndInsertAfter = HWND_BOTTOM;
        position->flags &= ~static_cast<UINT>(SWP_NOZORDER);
      }
      return false;
    case WM_WINDOWPOSCHANGED:
      // The system may restack the window without asking it first (activation, the display's
      // own stacking): it goes back to the bottom.
      if (bottom_ && GetWindow(window_, GW_HWNDLAST) != window_) {
        SetWindowPos(window_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
      return false;
    case WM_MOVE:
    case WM_SIZE:
    case WM_ACTIVATE:
      if (grab_) confine_cursor();
      return false;
    default:
      return false;
  }
}

bool WindowChanges::theme_changed(LPARAM lparam) {
  const auto* area = reinterpret_cast<const wchar_t*>(lparam);
  if (!area || std::wcscmp(area, L"ImmersiveColorSet") != 0 || forced_theme_) return false;
  const bool now_dark = dark();
  if (now_dark == shown_dark_) return false;
  shown_dark_ = now_dark;
  show_frame_theme();
  return true;
}

bool WindowChanges::dark() const {
  return forced_theme_ ? *forced_theme_ == webhost::Theme::Dark : system_prefers_dark();
}

// The shell's taskbar interface, made on first use; null where the system has none.
ITaskbarList3* WindowChanges::taskbar() {
  if (taskbar_tried_) return taskbar_;
  taskbar_tried_ = true;
  com_started_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  void* list = nullptr;
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                              &list))) {
    return nullptr;
  }
  taskbar_ = static_cast<ITaskbarList3*>(list);
  if (FAILED(taskbar_->HrInit())) {
    taskbar_->Release();
    taskbar_ = nullptr;
  }
  return taskbar_;
}

}  // namespace platform::win32
