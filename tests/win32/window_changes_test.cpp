// The window changes Win32 shows, against the real Windows API (under wine with a virtual
// display): each change is applied through the window and read back both through the
// window's state and straight from the system (styles, rectangles, the cursor, z-order).
//
// Wine has no shell taskbar and no DWM backdrops: progress, the overlay icon, attention and
// the effects are applied without a failure but cannot be seen here, and content protection
// is refused by wine's display affinity, which the state then shows as off.
#include "platform/win32/win32_window_changes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/win32/window_test_loop.h"

namespace platform::win32 {
namespace {

using webhost::WindowChange;
using webhost::WindowEvent;
using window_tests::count;
using window_tests::Handler;
using window_tests::main_window;
using window_tests::open_system;
using window_tests::Turns;

RECT window_rect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

RECT client_on_screen(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  return client;
}

RECT monitor_of(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcMonitor;
}

bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

DWORD ex_style(HWND window) {
  return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
}

// A change applied to a window, then checked against the system and the window's state.
struct ChangeCase {
  const char* why;
  std::function<void(WindowChange&)> change;
  std::function<void(HWND, const webhost::WindowState&)> check;
};

// Runs each case on a window of its own, in turns: the change, then the check.
void run_cases(const std::vector<ChangeCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    auto system = open_system();
    Handler handler;
    webhost::Window* window = nullptr;
    handler.ready = [&] {
      Turns::run({[&] {
                    auto created = system->create_window(main_window(), {});
                    ASSERT_TRUE(created) << created.message();
                    window = *created;
                    WindowChange change;
                    c.change(change);
                    ASSERT_TRUE(window->apply(change));
                  },
                  [&] {
                    c.check(static_cast<Win32Window*>(window)->hwnd(), window->state());
                    window->destroy();
                  }});
    };
    EXPECT_EQ(system->run(handler), 0);
  }
}

TEST(Win32WindowChangesTest, ChangesShowInTheSystem) {
  run_cases({
      {"full screen: no frame, the monitor's whole rectangle",
       [](WindowChange& change) { change.fullscreen = true; },
       [](HWND window, const webhost::WindowState& state) {
         EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION, 0);
         EXPECT_TRUE(window_rect(window) == monitor_of(window));
         EXPECT_TRUE(state.fullscreen);
       }},
      {"skip taskbar: a tool window", [](WindowChange& change) { change.skip_taskbar = true; },
       [](HWND window, const webhost::WindowState& state) {
         EXPECT_NE(ex_style(window) & WS_EX_TOOLWINDOW, 0u);
         EXPECT_TRUE(state.skip_taskbar);
       }},
      {"ignore cursor events: layered and transparent to the mouse",
       [](WindowChange& change) { change.ignore_cursor_events = true; },
       [](HWND window, const webhost::WindowState& state) {
         EXPECT_EQ(ex_style(window) & (WS_EX_LAYERED | WS_EX_TRANSPARENT),
                   DWORD{WS_EX_LAYERED | WS_EX_TRANSPARENT});
         EXPECT_TRUE(state.ignore_cursor_events);
       }},
      {"cursor grab: the cursor confined to the client area",
       [](WindowChange& change) { change.cursor_grab = true; },
       [](HWND window, const webhost::WindowState& state) {
         RECT clip{};
         GetClipCursor(&clip);
         EXPECT_TRUE(clip == client_on_screen(window));
         EXPECT_TRUE(state.cursor_grab);
       }},
      {"cursor position: a point of the client area",
       [](WindowChange& change) {
         change.cursor_position = webhost::PhysicalPosition{30, 40};
       },
       [](HWND window, const webhost::WindowState&) {
         POINT at{};
         GetCursorPos(&at);
         const RECT client = client_on_screen(window);
         EXPECT_EQ(at.x, client.left + 30);
         EXPECT_EQ(at.y, client.top + 40);
       }},
      {"cursor icon: the system's shape over the client area",
       [](WindowChange& change) { change.cursor_icon = webhost::CursorIcon::NotAllowed; },
       [](HWND window, const webhost::WindowState&) {
         SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                      MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
         EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_NO));
       }},
      {"hidden cursor: none over the client area",
       [](WindowChange& change) { change.cursor_visible = false; },
       [](HWND window, const webhost::WindowState&) {
         SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                      MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
         EXPECT_EQ(GetCursor(), nullptr);
       }},
      {"content protection: the state shows the system's display affinity",
       [](WindowChange& change) { change.content_protected = true; },
       [](HWND window, const webhost::WindowState& state) {
         DWORD affinity = WDA_NONE;
         ASSERT_TRUE(GetWindowDisplayAffinity(window, &affinity));
         EXPECT_EQ(state.content_protected, affinity != WDA_NONE);
       }},
      {"forced theme", [](WindowChange& change) { change.theme = webhost::Theme::Dark; },
       [](HWND, const webhost::WindowState& state) {
         EXPECT_EQ(state.theme, webhost::Theme::Dark);
       }},
      {"taskbar, attention and effects: applied, nothing wine can show",
       [](WindowChange& change) {
         change.progress = webhost::ProgressState{webhost::ProgressStatus::Normal, 40};
         change.overlay_icon = webhost::RgbaImage{1, 1, {255, 0, 0, 255}};
         change.badge_count = 3;
         change.attention = webhost::AttentionType::Informational;
         change.effects = webhost::WindowEffects{{webhost::WindowEffect::Mica}, {}, {}, {}};
       },
       [](HWND window, const webhost::WindowState& state) {
         EXPECT_TRUE(IsWindow(window));
         EXPECT_FALSE(state.fullscreen);
       }},
  });
}

// Leaving full screen gives the window its frame and rectangle back; switching the other
// settings off takes their styles and the confinement away again.
TEST(Win32WindowChangesTest, ChangesUndoneRestoreTheWindow) {
  auto system = open_system();
  Handler handler;
  webhost::Window* window = nullptr;
  HWND hwnd = nullptr;
  RECT before{}, after{}, clip{}, screen{};
  webhost::WindowState state;
  handler.ready = [&] {
    Turns::run(
        {[&] {
           auto created = system->create_window(main_window(), {});
           ASSERT_TRUE(created);
           window = *created;
           hwnd = static_cast<Win32Window*>(window)->hwnd();
           before = window_rect(hwnd);
           WindowChange on;
           on.fullscreen = on.skip_taskbar = on.ignore_cursor_events = on.cursor_grab = true;
           ASSERT_TRUE(window->apply(on));
         },
         [&] {
           WindowChange off;
           off.fullscreen = off.skip_taskbar = off.ignore_cursor_events = off.cursor_grab = false;
           ASSERT_TRUE(window->apply(off));
         },
         [&] {
           after = window_rect(hwnd);
           state = window->state();
           GetClipCursor(&clip);
           screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                     GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                     GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
           EXPECT_NE(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CAPTION, 0);
           EXPECT_EQ(ex_style(hwnd) & (WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_LAYERED), 0u);
           window->destroy();
         }});
  };
  EXPECT_EQ(system->run(handler), 0);
  EXPECT_TRUE(after == before);
  EXPECT_TRUE(clip == screen);
  EXPECT_FALSE(state.fullscreen);
  EXPECT_FALSE(state.skip_taskbar);
  EXPECT_FALSE(state.ignore_cursor_events);
  EXPECT_FALSE(state.cursor_grab);
}

// A window kept at the bottom goes below the window created before it, and stays there
// when asked to come to the top.
TEST(Win32WindowChangesTest, AlwaysOnBottomStaysBelowTheOthers) {
  auto system = open_system();
  Handler handler;
  HWND first = nullptr, second = nullptr;
  const auto below = [](HWND upper, HWND lower) {
    for (HWND next = GetWindow(upper, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT)) {
      if (next == lower) return true;
    }
    return false;
  };
  bool at_bottom = false, still_at_bottom = false;
  handler.ready = [&] {
    Turns::run({[&] {
                  // Neither takes the focus, which would raise it on a later turn.
                  auto attributes = main_window();
                  attributes.focus = false;
                  auto one = system->create_window(attributes, {});
                  attributes.label = "second";
                  auto two = system->create_window(attributes, {});
                  ASSERT_TRUE(one && two);
                  first = static_cast<Win32Window*>(*one)->hwnd();
                  second = static_cast<Win32Window*>(*two)->hwnd();
                  EXPECT_TRUE(below(second, first));
                  WindowChange change;
                  change.always_on_bottom = true;
                  ASSERT_TRUE((*two)->apply(change));
                },
                [&] {
                  at_bottom = below(first, second);
                  SetWindowPos(second, HWND_TOP, 0, 0, 0, 0,
                               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                },
                [&] {
                  still_at_bottom = below(first, second);
                  DestroyWindow(first);
                  DestroyWindow(second);
                }});
  };
  EXPECT_EQ(system->run(handler), 0);
  EXPECT_TRUE(at_bottom);
  EXPECT_TRUE(still_at_bottom);
}

// System move and resize drags start the system's move or size loop, which holds the mouse
// while it runs, moves the cursor by eight pixels for each arrow key posted to it, and ends
// at Return. (Wine's loop on a virtual display leaves the window where it is; on Windows the
// window follows the cursor.)
TEST(Win32WindowChangesTest, DragsRunTheSystemsMoveAndSizeLoop) {
  using webhost::ResizeDirection;
  struct Case {
    std::optional<ResizeDirection> resize;  // empty: a move
    const char* why;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "a move"},
      {ResizeDirection::East, "the right edge"},
      {ResizeDirection::SouthEast, "the bottom right corner"},
      {ResizeDirection::West, "the left edge"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    auto system = open_system();
    Handler handler;
    webhost::Window* window = nullptr;
    HWND hwnd = nullptr, held_by = nullptr, held_after = nullptr;
    POINT start{}, moved{};
    handler.ready = [&] {
      Turns::run({[&] {
                    auto created = system->create_window(main_window(), {});
                    ASSERT_TRUE(created);
                    window = *created;
                    hwnd = static_cast<Win32Window*>(window)->hwnd();
                    const RECT client = client_on_screen(hwnd);
                    SetCursorPos(client.left + 50, client.top + 50);
                    GetCursorPos(&start);
                    WindowChange change;
                    change.start_drag = !c.resize;
                    change.start_resize_drag = c.resize;
                    ASSERT_TRUE(window->apply(change));
                    PostMessageW(hwnd, WM_KEYDOWN, VK_RIGHT, 1);
                  },
                  [&] {
                    held_by = GetCapture();
                    GetCursorPos(&moved);
                    PostMessageW(hwnd, WM_KEYDOWN, VK_RETURN, 1);
                  },
                  [&] {
                    held_after = GetCapture();
                    window->destroy();
                  }});
    };
    EXPECT_EQ(system->run(handler), 0);
    EXPECT_EQ(held_by, hwnd);
    EXPECT_EQ(moved.x - start.x, 8);
    EXPECT_EQ(moved.y, start.y);
    EXPECT_EQ(held_after, nullptr);
  }
}

// Following the system's theme: a changed personalization setting announced with
// WM_SETTINGCHANGE "ImmersiveColorSet" becomes a theme-changed event and the window's theme;
// a forced theme ignores it.
TEST(Win32WindowChangesTest, TheSystemThemeChangeReachesTheWindow) {
  constexpr wchar_t kPersonalize[] =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
  const auto set_system_dark = [&](bool dark) {
    const DWORD light = dark ? 0 : 1;
    RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", REG_DWORD, &light,
                    sizeof(light));
  };
  const auto announce = [](HWND window) {
    SendMessageW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
  };
  auto system = open_system();
  Handler handler;
  webhost::Window* followed = nullptr;
  webhost::Window* forced = nullptr;
  webhost::Theme followed_theme = webhost::Theme::Light, forced_theme = webhost::Theme::Light;
  handler.ready = [&] {
    Turns::run({[&] {
      set_system_dark(false);
      auto one = system->create_window(main_window(), {});
      auto attributes = main_window();
      attributes.label = "forced";
      attributes.theme = webhost::Theme::Light;
      auto two = system->create_window(attributes, {});
      ASSERT_TRUE(one && two);
      followed = *one;
      forced = *two;
      set_system_dark(true);
      announce(static_cast<Win32Window*>(followed)->hwnd());
      announce(static_cast<Win32Window*>(forced)->hwnd());
      // The same setting announced again is no change.
      announce(static_cast<Win32Window*>(followed)->hwnd());
      followed_theme = followed->state().theme;
      forced_theme = forced->state().theme;
      set_system_dark(false);
      followed->destroy();
      forced->destroy();
    }});
  };
  EXPECT_EQ(system->run(handler), 0);
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
  EXPECT_EQ(followed_theme, webhost::Theme::Dark);
  EXPECT_EQ(forced_theme, webhost::Theme::Light);
  std::vector<WindowEvent> changes;
  for (const auto& event : handler.events) {
    if (event.kind == WindowEvent::Kind::ThemeChanged) changes.push_back(event);
  }
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].label, "main");
  EXPECT_TRUE(changes[0].dark);
}

// The backdrop an effects record asks for: the first effect Windows has wins, whatever
// follows it; the tint is the record's colour or the default.
TEST(Win32WindowChangesTest, TheFirstEffectWindowsHasIsTheBackdrop) {
  using webhost::Theme;
  using webhost::WindowEffect;
  using Kind = Backdrop::Kind;
  const webhost::Color red{255, 0, 0, 200};
  struct Case {
    std::vector<WindowEffect> effects;
    std::optional<webhost::Color> color;
    std::optional<Backdrop> backdrop;
    const char* why;
  };
  const std::vector<Case> cases = {
      {{WindowEffect::Sidebar, WindowEffect::Acrylic, WindowEffect::Mica},
       std::nullopt,
       Backdrop{Kind::Acrylic, std::nullopt, kDefaultTint},
       "names of other systems are passed over"},
      {{WindowEffect::MicaDark},
       std::nullopt,
       Backdrop{Kind::Mica, Theme::Dark, kDefaultTint},
       "mica forced dark"},
      {{WindowEffect::TabbedLight, WindowEffect::Blur},
       std::nullopt,
       Backdrop{Kind::Tabbed, Theme::Light, kDefaultTint},
       "tabbed forced light, the later blur ignored"},
      {{WindowEffect::Blur}, red, Backdrop{Kind::Blur, std::nullopt, red}, "blur tinted"},
      {{WindowEffect::Popover, WindowEffect::HudWindow}, red, std::nullopt, "nothing Windows has"},
      {{}, std::nullopt, std::nullopt, "no effect at all"},
  };
  for (const auto& c : cases) {
    webhost::WindowEffects effects;
    effects.effects = c.effects;
    effects.color = c.color;
    EXPECT_EQ(backdrop_for(effects), c.backdrop) << c.why;
  }
}

}  // namespace
}  // namespace platform::win32
