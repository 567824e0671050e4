#pragma once
// What the predefined menu items do in a Win32 window: editing commands sent to the focused
// control, the window's state, closing, quitting and the About message box. Items with no
// meaning on Windows (Hide Others, Show All, Services) and separators do nothing.

#include "webhost/menu_model.h"

namespace platform::win32 {

class Win32Window;

void perform_predefined(Win32Window& window, const webhost::MenuEntry& entry);

}  // namespace platform::win32
