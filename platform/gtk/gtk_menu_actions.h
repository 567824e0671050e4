#pragma once
// What the predefined menu items do in a GTK window: editing commands in the focused web
// view, the window's state, closing, quitting and the About dialog. Items with no meaning
// on Linux (Hide Others, Show All, Services) and separators do nothing.

#include "webhost/menu_model.h"

namespace platform::gtk {

class GtkAppWindow;

void perform_predefined(GtkAppWindow& window, const webhost::MenuEntry& entry);

}  // namespace platform::gtk
