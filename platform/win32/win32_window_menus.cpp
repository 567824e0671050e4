// The menus of a Win32Window: its menu bar, whose height comes out of the client area, and its
// pop-up menus. Page items report their activation at once; predefined items act on a later
// turn of the loop, since an action may end the window the menu is in.

#include "platform/win32/win32_menu_actions.h"
#include "platform/win32/win32_window.h"
#include "platform/win32/win32_window_system.h"

namespace platform::win32 {

void Win32Window::activate_entry(const webhost::MenuEntry& entry) {
  if (entry.type != webhost::MenuEntry::Type::Predefined) {
    if (entry.activate) entry.activate();
    return;
  }
  system_.post([&system = system_, label = label(), entry] {
    if (Win32Window* window = system.find(label)) perform_predefined(*window, entry);
  });
}

void Win32Window::set_menu(std::shared_ptr<const webhost::MenuModel> menu) {
  menus_.set_bar(std::move(menu));
}

// The menu runs the system's menu loop until it closes, so it is shown on a later turn of the
// loop and the call returns at once.
void Win32Window::popup_menu(std::shared_ptr<const webhost::MenuModel> menu,
                             std::optional<webhost::PhysicalPosition> at) {
  POINT screen{};
  if (at) {
    screen = {at->x, at->y};
    ClientToScreen(hwnd_, &screen);
  } else {
    GetCursorPos(&screen);
  }
  system_.post([&system = system_, label = label(), menu = std::move(menu), screen] {
    if (Win32Window* window = system.find(label)) window->menus_.popup(menu, screen);
  });
}

}  // namespace platform::win32
