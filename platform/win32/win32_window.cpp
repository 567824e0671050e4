/*
 * Creates a top-level window, routes its messages to its object, applies requested changes and
 * reads its state back. The static window procedure finds the object through the window's user
 * data, set at WM_NCCREATE and cleared at WM_NCDESTROY, and handle turns messages into events. In
 * the other direction, show derives styles from the record and outer sizes from the styles then on
 * the window, so styles go before geometry. The desktop, menu and change helpers hold hwnd_ by
 * reference, so setting or clearing it reaches them at once.
 */
#include "platform/win32/win32_window.h"

#include <algorithm>
#include <cmath>

#include "base/windows_text.h"
#include "platform/win32/rgba_icon.h"
#include "platform/win32/win32_window_system.h"

namespace platform::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"VelmoraWindow";

// Rounds to the nearest pixel: 101 at scale 1.5 is 151.5 and becomes 152.
std::int32_t physical(double logical, double scale) {
  return static_cast<std::int32_t>(std::lround(logical * scale));
}

// A style bit that is on exactly when `on`.
DWORD with_bit(DWORD style, DWORD bit, bool on) {
  return on ? style | bit : style & ~bit;
}

}  // namespace

base::Status Win32Window::register_class() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &Win32Window::window_proc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kWindowClass;
  // A class that is already registered counts as success, so a second call succeeds too.
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return base::fail("cannot register the window class");
  }
  return {};
}

Win32Window::Win32Window(Win32WindowSystem& system, const webhost::WindowAttributes& attributes)
    : LifecycleWindow(system, attributes), system_(system), attributes_(attributes) {}

Win32Window::~Win32Window() {
  if (hwnd_) {
    // With the user data cleared, the messages DestroyWindow sends go to the default procedure.
    // Otherwise WM_NCDESTROY would call window_gone for an object already being destroyed.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    menus_.detach();
    DestroyWindow(hwnd_);
  }
  if (icon_) DestroyIcon(icon_);
}

// Builds the style from the record alone, so the record must hold a new setting before apply_style
// runs. Fullscreen drops caption and borders whatever the other settings say, and the maximize box
// needs resizable as well as maximizable.
DWORD Win32Window::style() const {
  const auto& settings = recorded();
  if (settings.fullscreen) return WS_POPUP | WS_CLIPCHILDREN;
  DWORD style = WS_CLIPCHILDREN;
  style |= settings.decorated ? WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU : WS_POPUP;
  style = with_bit(style, WS_THICKFRAME, settings.resizable);
  style = with_bit(style, WS_MAXIMIZEBOX, settings.resizable && settings.maximizable);
  style = with_bit(style, WS_MINIMIZEBOX, settings.minimizable);
  return style;
}

base::Status Win32Window::create(HWND owner, const webhost::RgbaImage& icon) {
  // There is no window yet whose monitor could be asked, so the system's scale converts the
  // attributes.
  const double scale = system_scale();
  const auto& a = attributes_;
  auto& limits = recorded().constraints;
  if (a.min_width) limits.min_width = physical(*a.min_width, scale);
  if (a.min_height) limits.min_height = physical(*a.min_height, scale);
  if (a.max_width) limits.max_width = physical(*a.max_width, scale);
  if (a.max_height) limits.max_height = physical(*a.max_height, scale);
  RECT frame{0, 0, physical(a.width, scale), physical(a.height, scale)};
  const DWORD ex_style = a.skip_taskbar ? WS_EX_TOOLWINDOW : 0;
  // Grows the client size to the outer size that CreateWindowExW expects. Left and top may become
  // negative, hence the differences below; FALSE stands for no menu bar yet.
  AdjustWindowRectEx(&frame, style(), FALSE, ex_style);
  // A position counts only when both coordinates are given and centring is off.
  const bool placed = a.x && a.y && !a.center;
  // The last argument, this, reaches window_proc at WM_NCCREATE, so hwnd_ is set before
  // CreateWindowExW returns.
  hwnd_ =
      CreateWindowExW(ex_style, kWindowClass, base::wide_text(a.title).c_str(), style(),
                      placed ? physical(*a.x, scale) : CW_USEDEFAULT,
                      placed ? physical(*a.y, scale) : CW_USEDEFAULT, frame.right - frame.left,
                      frame.bottom - frame.top, owner, nullptr, GetModuleHandleW(nullptr), this);
  if (!hwnd_) return base::fail("cannot create the window " + a.label);
  if (a.center) center();
  apply_icon(icon);
  webhost::WindowChange settings;
  settings.closable = a.closable;
  settings.theme = a.theme;
  if (a.always_on_top) settings.always_on_top = true;
  if (a.always_on_bottom) settings.always_on_bottom = true;
  if (a.content_protected) settings.content_protected = true;
  if (a.fullscreen) settings.fullscreen = true;
  if (a.window_effects) settings.effects = a.window_effects;
  if (auto applied = apply(settings); !applied) return applied;
  // Showing comes last, once position, icon and settings are in place. Maximized wins over focus,
  // and without either the window appears without being activated.
  if (a.visible) {
    ShowWindow(hwnd_, a.maximized ? SW_SHOWMAXIMIZED : a.focus ? SW_SHOW : SW_SHOWNOACTIVATE);
  }
  return {};
}

LRESULT CALLBACK Win32Window::window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Messages that come before WM_NCCREATE, such as the first WM_GETMINMAXINFO, or after the user
  // data is cleared find no object.
  if (!self) return DefWindowProcW(hwnd, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    // hwnd_ is cleared before window_gone so that the destructor does not destroy the system
    // window a second time.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    // Frees the window: nothing of it is touched after this.
    self->lifecycle().window_gone(self);
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
  return self->handle(message, wparam, lparam);
}

LRESULT Win32Window::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  if (LRESULT result = 0; changes_.handle(message, wparam, lparam, result)) return result;
  switch (message) {
    case WM_CLOSE:
      // Returning 0 keeps the default procedure from destroying the window on the spot.
      on_close_request();
      return 0;
    case WM_DESTROY:
      menus_.detach();
      report_destroyed();
      return 0;
    case WM_COMMAND:
      // A menu item or an accelerator (not a control's notification).
      if (lparam == 0 && menus_.command(LOWORD(wparam))) return 0;
      return DefWindowProcW(hwnd_, message, wparam, lparam);
    case WM_SETTINGCHANGE:
      if (changes_.theme_changed(lparam)) report(webhost::WindowEvent::Kind::ThemeChanged);
      return DefWindowProcW(hwnd_, message, wparam, lparam);
    case WM_SIZE:
      for (const auto& webview : webviews()) webview->fit_to_parent();
      if (wparam != SIZE_MINIMIZED) report(webhost::WindowEvent::Kind::Resized);
      return 0;
    case WM_MOVE:
      report(webhost::WindowEvent::Kind::Moved);
      return 0;
    case WM_SETFOCUS:
      report(webhost::WindowEvent::Kind::Focused);
      return 0;
    case WM_KILLFOCUS:
      report(webhost::WindowEvent::Kind::Blurred);
      return 0;
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      report(webhost::WindowEvent::Kind::ScaleChanged);
      return 0;
    }
    case WM_GETMINMAXINFO:
      limit_size(*reinterpret_cast<MINMAXINFO*>(lparam));
      return 0;
    default:
      return DefWindowProcW(hwnd_, message, wparam, lparam);
  }
}

// Every event carries the window's geometry and scale as they are now.
webhost::WindowEvent Win32Window::event(webhost::WindowEvent::Kind kind) const {
  const webhost::WindowState now = state();
  webhost::WindowEvent event{kind, label()};
  event.width = now.inner_size.width;
  event.height = now.inner_size.height;
  event.x = now.outer_position.x;
  event.y = now.outer_position.y;
  event.scale_factor = now.scale_factor;
  event.dark = now.theme == webhost::Theme::Dark;
  return event;
}

double Win32Window::scale_factor() const {
  return monitor_scale(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST));
}

void Win32Window::read_back(webhost::WindowState& state) const {
  if (!hwnd_) return;
  const int length = GetWindowTextLengthW(hwnd_);
  // The extra character holds the terminator GetWindowTextW writes. The second resize cuts the
  // title to the count really copied, as the length reported first may be larger.
  std::wstring title(static_cast<size_t>(length) + 1, L'\0');
  title.resize(static_cast<size_t>(GetWindowTextW(hwnd_, title.data(), length + 1)));
  state.title = base::utf8_text(title);
  RECT outer{}, client{};
  GetWindowRect(hwnd_, &outer);
  GetClientRect(hwnd_, &client);
  POINT origin{0, 0};
  ClientToScreen(hwnd_, &origin);
  state.outer_position = {outer.left, outer.top};
  state.outer_size = size_of(outer);
  state.inner_position = {origin.x, origin.y};
  state.inner_size = size_of(client);
  state.scale_factor = scale_factor();
  state.minimized = IsIconic(hwnd_);
  state.maximized = IsZoomed(hwnd_);
  state.visible = IsWindowVisible(hwnd_);
  state.enabled = IsWindowEnabled(hwnd_);
  state.focused = GetForegroundWindow() == hwnd_;
  changes_.read_back(state);
}

base::Status Win32Window::show(const webhost::WindowChange& change) {
  if (change.title) SetWindowTextW(hwnd_, base::wide_text(*change.title).c_str());
  // The style goes before the geometry because frame_for_client measures with the style then on
  // the window. Turning decorations off and setting an inner size in one change would otherwise
  // add room for a caption that is gone.
  if (change.decorated || change.resizable || change.maximizable || change.minimizable ||
      change.fullscreen) {
    apply_style();
  }
  if (change.closable) {
    // Greying the system menu's Close item also disables the caption's close button. request_close
    // still gets through, as it posts WM_CLOSE itself.
    EnableMenuItem(GetSystemMenu(hwnd_, FALSE), SC_CLOSE,
                   MF_BYCOMMAND | (*change.closable ? MF_ENABLED : MF_GRAYED));
  }
  if (change.always_on_top) {
    SetWindowPos(hwnd_, *change.always_on_top ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (change.icon) apply_icon(*change.icon);
  changes_.show_styles(change);
  apply_geometry(change);
  apply_show_states(change);
  // Centring measures the outer size, so it follows the size and show-state changes.
  if (change.center) center();
  if (change.focus) {
    SetForegroundWindow(hwnd_);
    SetFocus(hwnd_);
  }
  changes_.show(change, recorded());
  return {};
}

void Win32Window::apply_style() {
  const auto current = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
  // These bits are the window's live state, which style() does not know. Without them, restyling a
  // visible window would mark it as hidden.
  const DWORD kept = current & (WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE);
  SetWindowLongPtrW(hwnd_, GWL_STYLE, static_cast<LONG_PTR>(style() | kept));
  // Nothing moves or resizes here: SWP_FRAMECHANGED makes the system recompute the frame, which it
  // would otherwise keep from the old style.
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Win32Window::apply_geometry(const webhost::WindowChange& change) {
  if (change.inner_size) {
    RECT frame{0, 0, static_cast<LONG>(change.inner_size->width),
               static_cast<LONG>(change.inner_size->height)};
    // With 8 pixel side borders, a client width of 800 becomes left -8 and right 808, so 816 in
    // all. outer_position below is already the frame's and needs no conversion.
    frame_for_client(frame);
    SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (change.outer_position) {
    SetWindowPos(hwnd_, nullptr, change.outer_position->x, change.outer_position->y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Win32Window::apply_show_states(const webhost::WindowChange& change) {
  // The calls run in turn, so a later state wins: minimized false with maximized true first
  // restores the window, then maximizes it.
  if (change.visible) ShowWindow(hwnd_, *change.visible ? SW_SHOW : SW_HIDE);
  if (change.minimized) ShowWindow(hwnd_, *change.minimized ? SW_MINIMIZE : SW_RESTORE);
  if (change.maximized) ShowWindow(hwnd_, *change.maximized ? SW_MAXIMIZE : SW_RESTORE);
  if (change.enabled) EnableWindow(hwnd_, *change.enabled);
}

void Win32Window::apply_icon(const webhost::RgbaImage& image) {
  HICON icon = icon_from_rgba(image);
  if (!icon) return;
  SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  // The window uses the icon handle without owning it, so the old icon is destroyed only after
  // both slots hold the new one. When no icon could be made, the return above keeps the old one.
  if (icon_) DestroyIcon(icon_);
  icon_ = icon;
}

// Grows a client rectangle by the frame around it: the window's borders and its menu bar.
void Win32Window::frame_for_client(RECT& frame) const {
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)),
                     menus_.has_bar(), static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
}

// The size limits are kept for the client area; the system asks for the frame's.
void Win32Window::limit_size(MINMAXINFO& limits) const {
  // The frame around an empty client area is just the borders, caption and menu bar. If it runs
  // from -8 to 8 across, extra_width is 16 and a minimum width of 400 becomes 416. A limit that is
  // not set leaves the system's value in place.
  RECT frame{0, 0, 0, 0};
  frame_for_client(frame);
  const LONG extra_width = frame.right - frame.left;
  const LONG extra_height = frame.bottom - frame.top;
  const auto& c = recorded().constraints;
  if (c.min_width) limits.ptMinTrackSize.x = static_cast<LONG>(*c.min_width) + extra_width;
  if (c.min_height) limits.ptMinTrackSize.y = static_cast<LONG>(*c.min_height) + extra_height;
  if (c.max_width) limits.ptMaxTrackSize.x = static_cast<LONG>(*c.max_width) + extra_width;
  if (c.max_height) limits.ptMaxTrackSize.y = static_cast<LONG>(*c.max_height) + extra_height;
}

// Moves the window to the centre of the work area of the monitor it is on.
void Win32Window::center() {
  const auto monitor = describe_monitor(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY));
  if (!monitor) return;
  RECT outer{};
  GetWindowRect(hwnd_, &outer);
  const webhost::PhysicalSize size = size_of(outer);
  // The sizes are unsigned, so min keeps the difference from wrapping. An area of 1920 and a
  // window of 800 give 560; a window of 2000 gives 0 and starts at the work area's edge.
  const auto offset = [](std::uint32_t area, std::uint32_t window) {
    return static_cast<std::int32_t>(area - std::min(area, window)) / 2;
  };
  SetWindowPos(hwnd_, nullptr,
               monitor->work_area_position.x + offset(monitor->work_area_size.width, size.width),
               monitor->work_area_position.y + offset(monitor->work_area_size.height, size.height),
               0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::request_close() {
  // Posted rather than sent, so this returns before on_close_request runs.
  PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void Win32Window::destroy() {
  // WM_NCDESTROY arrives inside this call and can free the object, so no member may be used after
  // it.
  if (hwnd_) DestroyWindow(hwnd_);
}

base::Result<webhost::Webview*> Win32Window::create_webview(
    const webhost::WindowAttributes& attributes, webhost::WebviewSpec spec,
    std::optional<webhost::WebviewBounds>) {
  // A web view the page closed is freed in a later loop turn, if its window is still there.
  auto on_closed = [&windows = system_, window = label()](const std::string& webview) {
    // The closure carries the window's label instead of its address, since the window may be gone
    // by the time it runs; a null from find then ends the matter.
    windows.post([&windows, window, webview] {
      if (Win32Window* owner = windows.find(window)) owner->close_webview(webview);
    });
  };
  auto created = system_.create_webview(hwnd_, attributes, std::move(spec), std::move(on_closed));
  if (!created) return created.error();
  return &keep_webview(std::move(*created));
}

base::Status Win32Window::take_in(HostedWebview& webview) {
  webview.move_to(hwnd_);
  return {};
}

}  // namespace platform::win32
