#include "platform/win32/win32_menu_actions.h"

#include <array>
#include <thread>

#include "base/windows_text.h"
#include "platform/win32/win32_window.h"
#include "platform/win32/win32_window_system.h"

namespace platform::win32 {

namespace {

using Action = void (*)(Win32Window& window, const webhost::MenuEntry& entry);

// An editing command goes to the control with the keyboard focus, as its own keys would.
template <UINT Message, WPARAM First = 0, LPARAM Second = 0>
void editing(Win32Window&, const webhost::MenuEntry&) {
  if (HWND focus = GetFocus()) SendMessageW(focus, Message, First, Second);
}

void nothing(Win32Window&, const webhost::MenuEntry&) {}

template <int Command>
void show_as(Win32Window& window, const webhost::MenuEntry&) {
  ShowWindow(window.hwnd(), Command);
}

void fullscreen(Win32Window& window, const webhost::MenuEntry&) {
  webhost::WindowChange change;
  change.fullscreen = !window.state().fullscreen;
  (void)window.apply(change);
}

void close_window(Win32Window& window, const webhost::MenuEntry&) {
  window.request_close();
}

void quit(Win32Window& window, const webhost::MenuEntry&) {
  window.system().destroy_all_windows();
}

// The box runs on a thread of its own and has no owner, so the window stays responsive.
void about(Win32Window&, const webhost::MenuEntry& entry) {
  const webhost::AboutMetadata metadata = entry.about.value_or(webhost::AboutMetadata{});
  std::thread([title = base::wide_text(webhost::about_title(metadata)),
               text = base::wide_text(webhost::about_text(metadata))] {
    MessageBoxW(nullptr, text.c_str(), title.c_str(),
                MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
  }).detach();
}

// What each predefined action does, by the action's code.
constexpr std::array<Action, webhost::kPredefinedNames.size()> kActions = {
    nothing,                    // Separator
    editing<WM_COPY>,           // Copy
    editing<WM_CUT>,            // Cut
    editing<WM_PASTE>,          // Paste
    editing<EM_SETSEL, 0, -1>,  // SelectAll
    editing<WM_UNDO>,           // Undo
    editing<WM_USER + 84>,      // Redo (EM_REDO of the rich edit controls)
    show_as<SW_MINIMIZE>,       // Minimize
    show_as<SW_MAXIMIZE>,       // Maximize
    fullscreen,                 // Fullscreen
    show_as<SW_HIDE>,           // Hide
    nothing,                    // HideOthers
    nothing,                    // ShowAll
    close_window,               // CloseWindow
    quit,                       // Quit
    about,                      // About
    nothing,                    // Services
};

}  // namespace

void perform_predefined(Win32Window& window, const webhost::MenuEntry& entry) {
  kActions[static_cast<std::size_t>(entry.action)](window, entry);
}

}  // namespace platform::win32
