/*
 * Turns a menu model into GTK menu items. fill_menu walks the entries, item_for builds each one,
 * and a submenu sends its children back through the same walk. Every item that can be chosen
 * carries its own reference to the model and to the shared activation function, so a click or a
 * bound key reaches that function with the right entry. Two translations support this: label text
 * to GTK's mnemonic syntax, and key codes to GDK key values.
 */
#include "platform/gtk/gtk_menus.h"

#include <array>
#include <cctype>
#include <cstdlib>

#include "platform/gtk/pixbuf.h"

namespace platform::gtk {

namespace {

using webhost::MenuEntry;

// Keys named by code whose key value follows no family rule.
struct NamedKey {
  std::string_view code;
  guint keyval;
};
// Searched before the families and the function keys, so a code listed here takes its value from
// this table.
constexpr std::array kNamedKeys = {
    NamedKey{"Backquote", GDK_KEY_grave},
    NamedKey{"Backslash", GDK_KEY_backslash},
    NamedKey{"BracketLeft", GDK_KEY_bracketleft},
    NamedKey{"BracketRight", GDK_KEY_bracketright},
    NamedKey{"Comma", GDK_KEY_comma},
    NamedKey{"Equal", GDK_KEY_equal},
    NamedKey{"Minus", GDK_KEY_minus},
    NamedKey{"Period", GDK_KEY_period},
    NamedKey{"Quote", GDK_KEY_apostrophe},
    NamedKey{"Semicolon", GDK_KEY_semicolon},
    NamedKey{"Slash", GDK_KEY_slash},
    NamedKey{"Backspace", GDK_KEY_BackSpace},
    NamedKey{"CapsLock", GDK_KEY_Caps_Lock},
    NamedKey{"Enter", GDK_KEY_Return},
    NamedKey{"Space", GDK_KEY_space},
    NamedKey{"Tab", GDK_KEY_Tab},
    NamedKey{"Delete", GDK_KEY_Delete},
    NamedKey{"End", GDK_KEY_End},
    NamedKey{"Home", GDK_KEY_Home},
    NamedKey{"Insert", GDK_KEY_Insert},
    NamedKey{"PageDown", GDK_KEY_Page_Down},
    NamedKey{"PageUp", GDK_KEY_Page_Up},
    NamedKey{"Escape", GDK_KEY_Escape},
    NamedKey{"ArrowUp", GDK_KEY_Up},
    NamedKey{"ArrowDown", GDK_KEY_Down},
    NamedKey{"ArrowLeft", GDK_KEY_Left},
    NamedKey{"ArrowRight", GDK_KEY_Right},
    NamedKey{"NumLock", GDK_KEY_Num_Lock},
    NamedKey{"ScrollLock", GDK_KEY_Scroll_Lock},
    NamedKey{"PrintScreen", GDK_KEY_Print},
    NamedKey{"NumpadAdd", GDK_KEY_KP_Add},
    NamedKey{"NumpadDecimal", GDK_KEY_KP_Decimal},
    NamedKey{"NumpadDivide", GDK_KEY_KP_Divide},
    NamedKey{"NumpadEnter", GDK_KEY_KP_Enter},
    NamedKey{"NumpadEqual", GDK_KEY_KP_Equal},
    NamedKey{"NumpadMultiply", GDK_KEY_KP_Multiply},
    NamedKey{"NumpadSubtract", GDK_KEY_KP_Subtract},
    NamedKey{"AudioVolumeUp", GDK_KEY_AudioRaiseVolume},
    NamedKey{"AudioVolumeDown", GDK_KEY_AudioLowerVolume},
    NamedKey{"AudioVolumeMute", GDK_KEY_AudioMute},
};

// Families of codes with a letter or number: the code prefix and the key value of the
// family's first member ("a", "0", F1, keypad 0).
struct KeyFamily {
  std::string_view prefix;
  guint first;
  // Codes are spelled with a capital while the key value is that of the small letter, so the two
  // starting points are kept apart. "KeyC" gives 'C' - 'A' = 2, and GDK_KEY_a + 2 is GDK_KEY_c.
  char origin;  // what the first member's suffix is
};
constexpr std::array kKeyFamilies = {
    KeyFamily{"Key", GDK_KEY_a, 'A'},
    KeyFamily{"Digit", GDK_KEY_0, '0'},
    KeyFamily{"Numpad", GDK_KEY_KP_0, '0'},
};

// The freedesktop icon shown for the named system icons that have a counterpart here.
struct IconName {
  std::string_view name;
  const char* icon;
};
constexpr std::array kIconNames = {
    IconName{"Add", "list-add"},
    IconName{"Remove", "list-remove"},
    IconName{"Home", "go-home"},
    IconName{"GoLeft", "go-previous"},
    IconName{"GoRight", "go-next"},
    IconName{"Folder", "folder"},
    IconName{"Computer", "computer"},
    IconName{"Network", "network-workgroup"},
    IconName{"Info", "dialog-information"},
    IconName{"Caution", "dialog-warning"},
    IconName{"Refresh", "view-refresh"},
    IconName{"RefreshFreestanding", "view-refresh"},
    IconName{"StopProgress", "process-stop"},
    IconName{"StopProgressFreestanding", "process-stop"},
    IconName{"EnterFullScreen", "view-fullscreen"},
    IconName{"ExitFullScreen", "view-restore"},
    IconName{"TrashEmpty", "user-trash"},
    IconName{"TrashFull", "user-trash-full"},
    IconName{"LockLocked", "changes-prevent"},
    IconName{"LockUnlocked", "changes-allow"},
    IconName{"Bookmarks", "user-bookmarks"},
    IconName{"User", "avatar-default"},
    IconName{"Share", "emblem-shared"},
};

// The same size as GTK_ICON_SIZE_MENU normally has, so that images from the model line up with
// themed icons.
constexpr int kIconPixels = 16;

// What an item's "activate" handler needs: the entry, kept alive with its model.
struct ItemData {
  std::shared_ptr<const webhost::MenuModel> model;
  // Points into the model's own entries, so it is valid only while `model` is held and those
  // entries are neither moved nor replaced.
  const MenuEntry* entry;
  std::shared_ptr<EntryActivation> activate;
};

void on_item_activate(GtkMenuItem*, gpointer data) {
  auto* item = static_cast<ItemData*>(data);
  (*item->activate)(*item->entry);
}

// GLib calls this when the handler's closure is released, at the latest with the item; that drops
// the item's hold on the model.
void free_item_data(gpointer data, GClosure*) {
  delete static_cast<ItemData*>(data);
}

GdkModifierType modifiers_of(const webhost::Accelerator& accelerator) {
  // Collected in an unsigned because C++ does not let |= combine the values of a plain C enum.
  // Control with Shift gives both bits.
  unsigned mask = 0;
  if (accelerator.control) mask |= GDK_CONTROL_MASK;
  if (accelerator.shift) mask |= GDK_SHIFT_MASK;
  if (accelerator.alt) mask |= GDK_MOD1_MASK;
  if (accelerator.meta) mask |= GDK_SUPER_MASK;
  return static_cast<GdkModifierType>(mask);
}

// An image comes first; the name is tried when there is no image or no pixbuf could be made from
// it. Null means the item gets no icon, as for a name that is not in kIconNames.
GtkWidget* icon_image(const webhost::MenuIcon& icon) {
  if (auto pixbuf = icon.image ? pixbuf_from(*icon.image) : GObjectPtr<GdkPixbuf>()) {
    // Scaled to a square whatever the image's proportions. The widget takes its own reference, so
    // `scaled` may go at the end of the block.
    auto scaled = GObjectPtr<GdkPixbuf>::adopt(
        gdk_pixbuf_scale_simple(pixbuf.get(), kIconPixels, kIconPixels, GDK_INTERP_BILINEAR));
    return gtk_image_new_from_pixbuf(scaled.get());
  }
  for (const auto& named : kIconNames) {
    if (icon.name && named.name == *icon.name) {
      return gtk_image_new_from_icon_name(named.icon, GTK_ICON_SIZE_MENU);
    }
  }
  return nullptr;
}

GtkWidget* new_item_widget(const MenuEntry& entry) {
  if (entry.type == MenuEntry::Type::Predefined &&
      entry.action == webhost::PredefinedAction::Separator) {
    return gtk_separator_menu_item_new();
  }
  GtkWidget* item = nullptr;
  if (entry.type == MenuEntry::Type::Check) {
    item = gtk_check_menu_item_new();
    // Setting the check makes GTK emit "activate" when the state changes. The handler must
    // therefore be connected later, as item_for does, or building a checked item would run its
    // action.
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), entry.checked);
  } else {
    item = gtk_menu_item_new();
  }
  // A menu item holds a single child, so icon, text and keys share one box.
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  if (GtkWidget* image = entry.icon ? icon_image(*entry.icon) : nullptr) {
    gtk_box_pack_start(GTK_BOX(row), image, FALSE, FALSE, 0);
  }
  GtkWidget* label = gtk_label_new_with_mnemonic(mnemonic_label(entry.text).c_str());
  // The label is built by hand, so it must be told which widget its underlined letter activates.
  gtk_label_set_mnemonic_widget(GTK_LABEL(label), item);
  gtk_widget_set_halign(label, GTK_ALIGN_START);
  gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
  if (entry.accelerator) {
    // Text only: the keys are shown even when no accelerator group is given, and bind_accelerator
    // does the actual binding.
    GtkWidget* keys = gtk_label_new(webhost::accelerator_label(*entry.accelerator).c_str());
    gtk_style_context_add_class(gtk_widget_get_style_context(keys), "accelerator");
    gtk_widget_set_margin_start(keys, 24);
    gtk_box_pack_end(GTK_BOX(row), keys, FALSE, FALSE, 0);
  }
  gtk_container_add(GTK_CONTAINER(item), row);
  return item;
}

// Does nothing without a group, without an accelerator or for a code keyval_of does not know; the
// item can still be chosen from the menu.
void bind_accelerator(GtkWidget* item, const MenuEntry& entry, GtkAccelGroup* accelerators) {
  if (!accelerators || !entry.accelerator) return;
  const guint keyval = keyval_of(entry.accelerator->code);
  if (keyval == 0) return;
  gtk_widget_add_accelerator(item, "activate", accelerators, keyval,
                             modifiers_of(*entry.accelerator), static_cast<GtkAccelFlags>(0));
}

// Declared ahead because item_for and fill_entries call each other, one level of the menu at a
// time.
void fill_entries(GtkMenuShell* shell, const std::shared_ptr<const webhost::MenuModel>& model,
                  const std::vector<MenuEntry>& entries,
                  const std::shared_ptr<EntryActivation>& activate, GtkAccelGroup* accelerators);

GtkWidget* item_for(const std::shared_ptr<const webhost::MenuModel>& model, const MenuEntry& entry,
                    const std::shared_ptr<EntryActivation>& activate, GtkAccelGroup* accelerators) {
  GtkWidget* item = new_item_widget(entry);
  gtk_widget_set_sensitive(item, entry.enabled);
  if (entry.type == MenuEntry::Type::Submenu) {
    GtkWidget* submenu = gtk_menu_new();
    if (accelerators) gtk_menu_set_accel_group(GTK_MENU(submenu), accelerators);
    fill_entries(GTK_MENU_SHELL(submenu), model, entry.children, activate, accelerators);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
    // A submenu's own item returns before the handler is connected: opening it reports no
    // activation, and an accelerator on it is not bound.
    return item;
  }
  if (GTK_IS_SEPARATOR_MENU_ITEM(item)) return item;
  g_signal_connect_data(item, "activate", G_CALLBACK(&on_item_activate),
                        new ItemData{model, &entry, activate}, &free_item_data,
                        static_cast<GConnectFlags>(0));
  bind_accelerator(item, entry, accelerators);
  return item;
}

void fill_entries(GtkMenuShell* shell, const std::shared_ptr<const webhost::MenuModel>& model,
                  const std::vector<MenuEntry>& entries,
                  const std::shared_ptr<EntryActivation>& activate, GtkAccelGroup* accelerators) {
  // The loop must bind by reference: item_for keeps the entry's address, and a copy would be gone
  // after each round.
  for (const auto& entry : entries) {
    gtk_menu_shell_append(shell, item_for(model, entry, activate, accelerators));
  }
}

}  // namespace

// Appends to what the shell already holds. The new widgets are left hidden, so the caller has to
// show them. `accelerators` may be null.
void fill_menu(GtkMenuShell* shell, const std::shared_ptr<const webhost::MenuModel>& model,
               const std::shared_ptr<EntryActivation>& activate, GtkAccelGroup* accelerators) {
  fill_entries(shell, model, model->entries, activate, accelerators);
}

// GTK marks the mnemonic with an underscore where the model uses an ampersand, so real underscores
// are doubled. "&Save_As" becomes "_Save__As", "A && B" becomes "A & B", and a single ampersand at
// the very end is dropped.
std::string mnemonic_label(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '_') {
      out += "__";
    } else if (text[i] != '&') {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '&') {
      out += '&';
      ++i;
    } else if (i + 1 < text.size()) {
      out += '_';
    }
  }
  return out;
}

guint keyval_of(std::string_view code) {
  for (const auto& key : kNamedKeys) {
    if (key.code == code) return key.keyval;
  }
  for (const auto& family : kKeyFamilies) {
    // Exactly one character may follow the prefix, so "Digit7" matches and "Digit10" does not.
    if (code.starts_with(family.prefix) && code.size() == family.prefix.size() + 1) {
      return family.first + static_cast<guint>(code.back() - family.origin);
    }
  }
  if (code.size() >= 2 && code[0] == 'F') {
    // The view need not end in a NUL, hence the copy for atoi. "F5" gives GDK_KEY_F1 + 4; a suffix
    // that is no number reads as 0 and fails the range check, as "F25" does.
    const int number = std::atoi(std::string(code.substr(1)).c_str());
    if (number >= 1 && number <= 24) return GDK_KEY_F1 + static_cast<guint>(number - 1);
  }
  // Zero stands for an unknown code, and bind_accelerator relies on it.
  return 0;
}

}  // namespace platform::gtk
