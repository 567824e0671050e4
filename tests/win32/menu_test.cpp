// Native menus of the Win32 window system against the real Windows API (under wine with a
// virtual display): a menu bar built through the window, its items activated by WM_COMMAND
// and by their accelerators (key presses posted through the loop), pop-up menus picked from
// by keys posted to the menu loop, and the predefined items acting on the window.
#include "platform/win32/win32_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/accelerator_key_tokens.h"
#include "tests/win32/window_test_loop.h"
#include "webhost/accelerator.h"

namespace platform::win32 {
namespace {

using webhost::MenuEntry;
using window_tests::count;
using window_tests::Handler;
using window_tests::main_window;
using window_tests::open_system;
using window_tests::Turns;

MenuEntry item(std::string text, std::vector<std::string>* log, std::string name,
               const char* accelerator = nullptr) {
  MenuEntry entry;
  entry.text = std::move(text);
  if (accelerator) entry.accelerator = *webhost::parse_accelerator(accelerator);
  entry.activate = [log, name = std::move(name)] { log->push_back(name); };
  return entry;
}

MenuEntry predefined(webhost::PredefinedAction action, std::string text = "") {
  MenuEntry entry;
  entry.type = MenuEntry::Type::Predefined;
  entry.action = action;
  entry.text = std::move(text);
  return entry;
}

MenuEntry submenu(std::string text, std::vector<MenuEntry> children) {
  MenuEntry entry;
  entry.type = MenuEntry::Type::Submenu;
  entry.text = std::move(text);
  entry.children = std::move(children);
  return entry;
}

std::wstring item_text(HMENU menu, UINT position) {
  wchar_t text[128] = {};
  GetMenuStringW(menu, position, text, 128, MF_BYPOSITION);
  return text;
}

// The modifier keys the thread's key state shows as down, as accelerators read them.
void hold_keys(std::initializer_list<BYTE> keys) {
  BYTE state[256] = {};
  for (BYTE key : keys) state[key] = 0x80;
  SetKeyboardState(state);
}

void post_key(HWND window, WPARAM key) {
  PostMessageW(window, WM_KEYDOWN, key, 1);
  PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

// The bar as the system shows it: texts with the mnemonic marks and the accelerator after a
// tab, check marks and greyed items; then its items activated by WM_COMMAND and by their
// accelerators, in the order the commands and keys arrive. A disabled item's accelerator
// and an accelerator with other modifiers held do nothing.
TEST(Win32MenuTest, MenuBarItemsActivateByCommandAndAccelerator) {
  auto system = open_system();
  Handler handler;
  std::vector<std::string> log;
  auto model = std::make_shared<webhost::MenuModel>();
  MenuEntry wrap = item("&Wrap", &log, "wrap");
  wrap.type = MenuEntry::Type::Check;
  wrap.checked = true;
  MenuEntry gone = item("&Gone", &log, "gone", "F6");
  gone.enabled = false;
  model->entries = {submenu(
      "&File", {item("&Open", &log, "open", "Ctrl+Shift+K"), item("&Reload", &log, "reload", "F5"),
                predefined(webhost::PredefinedAction::Separator), wrap, gone})};
  HWND window = nullptr;
  HMENU file = nullptr;
  handler.ready = [&] {
    Turns::run({[&] {
                  auto created = system->create_window(main_window(), {});
                  ASSERT_TRUE(created) << created.message();
                  (*created)->set_menu(model);
                  window = static_cast<Win32Window*>(*created)->hwnd();
                  file = GetSubMenu(GetMenu(window), 0);
                  ASSERT_NE(file, nullptr);
                  PostMessageW(window, WM_COMMAND, GetMenuItemID(file, 3), 0);  // wrap
                  PostMessageW(window, WM_COMMAND, GetMenuItemID(file, 0), 0);  // open
                  post_key(window, VK_F5);                                      // reload
                  post_key(window, VK_F6);                                      // disabled
                },
                [&] {
                  hold_keys({VK_CONTROL, VK_SHIFT});
                  post_key(window, 'K');  // open
                },
                [&] {
                  hold_keys({VK_CONTROL});
                  post_key(window, 'K');  // Ctrl+K is no accelerator
                },
                [&] {
                  hold_keys({});
                  PostMessageW(window, WM_COMMAND, GetMenuItemID(file, 4), 0);  // disabled
                  PostMessageW(window, WM_COMMAND, 999, 0);                     // no item
                },
                [&] {
                  EXPECT_EQ(GetMenuItemCount(GetMenu(window)), 1);
                  EXPECT_EQ(item_text(GetMenu(window), 0), L"&File");
                  EXPECT_EQ(item_text(file, 0), L"&Open\tCtrl+Shift+K");
                  EXPECT_EQ(item_text(file, 1), L"&Reload\tF5");
                  EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION) & MF_SEPARATOR,
                            UINT{MF_SEPARATOR});
                  EXPECT_EQ(GetMenuState(file, 3, MF_BYPOSITION) & MF_CHECKED, UINT{MF_CHECKED});
                  EXPECT_EQ(GetMenuState(file, 4, MF_BYPOSITION) & MF_GRAYED, UINT{MF_GRAYED});
                  EXPECT_EQ(GetMenuState(file, 0, MF_BYPOSITION) & (MF_GRAYED | MF_CHECKED), 0u);
                  DestroyWindow(window);
                }});
  };
  EXPECT_EQ(system->run(handler), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"wrap", "open", "reload", "open"}));
}

// A menu bar taken away leaves the window without one, and its accelerators unbound; the
// client area gives the bar's height back.
TEST(Win32MenuTest, TakingTheBarAwayUnbindsItsAccelerators) {
  auto system = open_system();
  Handler handler;
  std::vector<std::string> log;
  auto model = std::make_shared<webhost::MenuModel>();
  model->entries = {submenu("&File", {item("&Reload", &log, "reload", "F5")})};
  HWND window = nullptr;
  webhost::Window* shown = nullptr;
  webhost::PhysicalSize with_bar, without_bar;
  handler.ready = [&] {
    Turns::run({[&] {
                  auto created = system->create_window(main_window(), {});
                  ASSERT_TRUE(created);
                  shown = *created;
                  window = static_cast<Win32Window*>(shown)->hwnd();
                  shown->set_menu(model);
                  with_bar = shown->state().inner_size;
                  shown->set_menu(nullptr);
                  without_bar = shown->state().inner_size;
                  post_key(window, VK_F5);
                },
                [&] {
                  EXPECT_EQ(GetMenu(window), nullptr);
                  shown->destroy();
                }});
  };
  EXPECT_EQ(system->run(handler), 0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(with_bar.width, without_bar.width);
  EXPECT_LT(with_bar.height, without_bar.height);
}

// A pop-up runs the system's menu loop, which takes the keys posted to the window: a mnemonic
// picks its item, Escape dismisses the menu, and a disabled item's mnemonic picks nothing.
TEST(Win32MenuTest, PopupMenusPickTheItemTheKeysChoose) {
  struct Case {
    UINT message;
    WPARAM key;
    std::vector<std::string> picked;
    const char* why;
  };
  const std::vector<Case> cases = {
      {WM_CHAR, 's', {"second"}, "the mnemonic of the second item"},
      {WM_CHAR, 'f', {"first"}, "the mnemonic of the first item"},
      {WM_KEYDOWN, VK_ESCAPE, {}, "dismissed"},
      {WM_CHAR, 'd', {}, "a disabled item"},
  };
  for (const auto& c : cases) {
    auto system = open_system();
    Handler handler;
    std::vector<std::string> log;
    auto model = std::make_shared<webhost::MenuModel>();
    MenuEntry disabled = item("&Disabled", &log, "disabled");
    disabled.enabled = false;
    model->entries = {item("&First", &log, "first"), item("&Second", &log, "second"), disabled};
    webhost::Window* shown = nullptr;
    handler.ready = [&] {
      Turns::run({[&] {
                    auto created = system->create_window(main_window(), {});
                    ASSERT_TRUE(created);
                    shown = *created;
                    shown->popup_menu(model, webhost::PhysicalPosition{20, 20});
                    PostMessageW(static_cast<Win32Window*>(shown)->hwnd(), c.message, c.key, 1);
                  },
                  [&] { shown->destroy(); }});
    };
    EXPECT_EQ(system->run(handler), 0);
    EXPECT_EQ(log, c.picked) << c.why;
  }
}

// Predefined items act on the window that shows the menu: the editing items on the focused
// control, Minimize and Close on the window itself.
TEST(Win32MenuTest, PredefinedItemsActOnTheWindow) {
  using webhost::PredefinedAction;
  auto system = open_system();
  Handler handler;
  handler.keep_open = true;
  auto model = std::make_shared<webhost::MenuModel>();
  model->entries = {submenu("&Edit", {predefined(PredefinedAction::SelectAll, "Select &All"),
                                      predefined(PredefinedAction::Cut, "Cu&t"),
                                      predefined(PredefinedAction::Paste, "&Paste"),
                                      predefined(PredefinedAction::Minimize, "&Minimize"),
                                      predefined(PredefinedAction::CloseWindow, "Close")})};
  HWND window = nullptr, edit = nullptr;
  HMENU edit_menu = nullptr;
  std::wstring after_cut, after_paste;
  bool minimized = false;
  const auto choose = [&](int position) {
    PostMessageW(window, WM_COMMAND, GetMenuItemID(edit_menu, position), 0);
  };
  const auto text_of = [&] {
    std::wstring text(64, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), 64)));
    return text;
  };
  handler.ready = [&] {
    Turns::run({[&] {
                  auto created = system->create_window(main_window(), {});
                  ASSERT_TRUE(created);
                  (*created)->set_menu(model);
                  window = static_cast<Win32Window*>(*created)->hwnd();
                  edit_menu = GetSubMenu(GetMenu(window), 0);
                  edit = CreateWindowExW(0, L"EDIT", L"Zürich", WS_CHILD | WS_VISIBLE, 0, 0, 200,
                                         24, window, nullptr, nullptr, nullptr);
                  SetFocus(edit);
                  choose(0);
                  choose(1);
                },
                [&] {
                  after_cut = text_of();
                  choose(2);
                },
                [&] {
                  after_paste = text_of();
                  choose(3);
                },
                [&] {
                  minimized = IsIconic(window);
                  choose(4);
                },
                [&] { DestroyWindow(window); }});
  };
  EXPECT_EQ(system->run(handler), 0);
  EXPECT_EQ(after_cut, L"");
  EXPECT_EQ(after_paste, L"Zürich");
  EXPECT_TRUE(minimized);
  EXPECT_EQ(count(handler.events, webhost::WindowEvent::Kind::CloseRequested), 1);
}

// About shows a message box titled after the name, on a thread of its own; a helper thread
// finds it by its title and closes it.
TEST(Win32MenuTest, AboutShowsAMessageBox) {
  auto system = open_system();
  Handler handler;
  MenuEntry about = predefined(webhost::PredefinedAction::About, "&About");
  about.about = webhost::AboutMetadata{};
  about.about->name = "Velmora";
  about.about->version = "1.2.3";
  auto model = std::make_shared<webhost::MenuModel>();
  model->entries = {submenu("&Help", {about})};
  bool found = false;
  handler.ready = [&] {
    Turns::run({[&] {
      auto created = system->create_window(main_window(), {});
      ASSERT_TRUE(created);
      (*created)->set_menu(model);
      HWND window = static_cast<Win32Window*>(*created)->hwnd();
      PostMessageW(window, WM_COMMAND, GetMenuItemID(GetSubMenu(GetMenu(window), 0), 0), 0);
      std::thread([&, window] {
        HWND box = nullptr;
        for (int tries = 0; tries < 1200 && !box; ++tries) {  // up to two minutes
          box = FindWindowW(nullptr, L"About Velmora");
          if (!box) Sleep(100);
        }
        found = box != nullptr;
        if (box) PostMessageW(box, WM_COMMAND, IDOK, 0);
        PostMessageW(window, WM_CLOSE, 0, 0);
      }).detach();
    }});
  };
  EXPECT_EQ(system->run(handler), 0);
  EXPECT_TRUE(found);
}

// Every key the accelerator grammar accepts has a virtual key: a key without one would show
// in the label but never fire.
TEST(Win32MenuTest, EveryAcceleratorKeyHasAVirtualKey) {
  for (const auto& token : testsupport::accelerator_key_tokens()) {
    auto accelerator = webhost::parse_accelerator("Ctrl+" + token);
    ASSERT_TRUE(accelerator.ok()) << token << ": " << accelerator.message();
    EXPECT_NE(virtual_key_of(accelerator->code), 0) << token << " (" << accelerator->code << ")";
  }
  struct Case {
    const char* code;
    WORD key;
  };
  for (const Case& c :
       {Case{"KeyA", 'A'}, Case{"KeyZ", 'Z'}, Case{"Digit7", '7'}, Case{"Numpad3", VK_NUMPAD3},
        Case{"F1", VK_F1}, Case{"F24", VK_F24}, Case{"ArrowUp", VK_UP}, Case{"Backquote", VK_OEM_3},
        Case{"NoSuchKey", 0}}) {
    EXPECT_EQ(virtual_key_of(c.code), c.key) << c.code;
  }
}

}  // namespace
}  // namespace platform::win32
