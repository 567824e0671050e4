#pragma once
// GTK menus made from menu models: the items of a menu bar or pop-up, their labels with
// mnemonics, icons and accelerator texts, and the accelerators bound in the window's
// accelerator group (the window handles them before the web view sees the key).

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "webhost/menu_model.h"

namespace platform::gtk {

using EntryActivation = std::function<void(const webhost::MenuEntry&)>;

// Fills `shell` with the model's entries. Activating an item calls `activate` with its
// entry; the widgets keep the model alive. Accelerators go to `accelerators` when given.
void fill_menu(GtkMenuShell* shell, const std::shared_ptr<const webhost::MenuModel>& model,
               const std::shared_ptr<EntryActivation>& activate, GtkAccelGroup* accelerators);

// A menu text in GTK's mnemonic form: "&" marks become "_", "&&" a literal "&", and a "_" of
// the text is doubled.
std::string mnemonic_label(std::string_view text);

// The GDK key value of an accelerator's key code, or 0 for none.
guint keyval_of(std::string_view code);

}  // namespace platform::gtk
