/*
 * Turns a menu model into a native menu and carries the user's pick back to the model's entry.
 * Building walks the entries depth first: an item that can be picked gets the next command id, its
 * entry's address is stored under that id, and a bar also collects accelerators for one table made
 * at the end. That table hangs on the window as a property, where the message loop finds it from a
 * message's window handle. Clicks, accelerators and pop-up picks all come back as ids, which lead
 * to one activation callback.
 */
#include "platform/win32/win32_menu.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "base/windows_text.h"
#include "platform/win32/rgba_icon.h"

namespace platform::win32 {

namespace {

using webhost::MenuEntry;

// Command ids start above 0, which WM_COMMAND's senders use for "no item".
constexpr UINT kFirstCommand = 1;
// Where a window keeps its menu bar's accelerator table, for the loop to find by handle.
constexpr wchar_t kAcceleratorsProperty[] = L"VelmoraMenuAccelerators";

// Keys named by code whose virtual key follows no family rule.
struct NamedKey {
  std::string_view code;
  WORD key;
};
constexpr std::array kNamedKeys = {
    NamedKey{"Backquote", VK_OEM_3},
    NamedKey{"Backslash", VK_OEM_5},
    NamedKey{"BracketLeft", VK_OEM_4},
    NamedKey{"BracketRight", VK_OEM_6},
    NamedKey{"Comma", VK_OEM_COMMA},
    NamedKey{"Equal", VK_OEM_PLUS},
    NamedKey{"Minus", VK_OEM_MINUS},
    NamedKey{"Period", VK_OEM_PERIOD},
    NamedKey{"Quote", VK_OEM_7},
    NamedKey{"Semicolon", VK_OEM_1},
    NamedKey{"Slash", VK_OEM_2},
    NamedKey{"Backspace", VK_BACK},
    NamedKey{"CapsLock", VK_CAPITAL},
    NamedKey{"Enter", VK_RETURN},
    NamedKey{"Space", VK_SPACE},
    NamedKey{"Tab", VK_TAB},
    NamedKey{"Delete", VK_DELETE},
    NamedKey{"End", VK_END},
    NamedKey{"Home", VK_HOME},
    NamedKey{"Insert", VK_INSERT},
    NamedKey{"PageDown", VK_NEXT},
    NamedKey{"PageUp", VK_PRIOR},
    NamedKey{"Escape", VK_ESCAPE},
    NamedKey{"ArrowUp", VK_UP},
    NamedKey{"ArrowDown", VK_DOWN},
    NamedKey{"ArrowLeft", VK_LEFT},
    NamedKey{"ArrowRight", VK_RIGHT},
    NamedKey{"NumLock", VK_NUMLOCK},
    NamedKey{"ScrollLock", VK_SCROLL},
    NamedKey{"PrintScreen", VK_SNAPSHOT},
    NamedKey{"NumpadAdd", VK_ADD},
    NamedKey{"NumpadDecimal", VK_DECIMAL},
    NamedKey{"NumpadDivide", VK_DIVIDE},
    // The keypad's Enter and equal sign send the main keys' codes.
    NamedKey{"NumpadEnter", VK_RETURN},
    NamedKey{"NumpadEqual", VK_OEM_PLUS},
    NamedKey{"NumpadMultiply", VK_MULTIPLY},
    NamedKey{"NumpadSubtract", VK_SUBTRACT},
    NamedKey{"AudioVolumeUp", VK_VOLUME_UP},
    NamedKey{"AudioVolumeDown", VK_VOLUME_DOWN},
    NamedKey{"AudioVolumeMute", VK_VOLUME_MUTE},
};

// Families of codes with a letter or number: the code prefix, the virtual key of the
// family's first member and what that member's suffix is.
struct KeyFamily {
  std::string_view prefix;
  WORD first;
  char origin;
};
constexpr std::array kKeyFamilies = {
    KeyFamily{"Key", 'A', 'A'},
    KeyFamily{"Digit", '0', '0'},
    KeyFamily{"Numpad", VK_NUMPAD0, '0'},
};

// The menu's text, with the accelerator's label after a tab, which menus align on the right.
std::wstring item_text(const MenuEntry& entry) {
  std::string text = entry.text;
  if (entry.accelerator) text += "\t" + webhost::accelerator_label(*entry.accelerator);
  return base::wide_text(text);
}

// The image scaled (nearest pixel) to the side of a small icon, as a menu shows it.
webhost::RgbaImage icon_sized(const webhost::RgbaImage& image) {
  const auto side = static_cast<std::uint32_t>(GetSystemMetrics(SM_CXSMICON));
  webhost::RgbaImage out{side, side, std::vector<std::uint8_t>(std::size_t{side} * side * 4)};
  for (std::uint32_t y = 0; y < side; ++y) {
    for (std::uint32_t x = 0; x < side; ++x) {
      // Integer division picks the source pixel: with side 16 and a 64 by 64 image, target (5, 2)
      // reads column 5 * 64 / 16 = 20 of row 8, at byte (8 * 64 + 20) * 4 = 2128. As x and y stay
      // below side, the result stays inside the image.
      const std::size_t from = (std::size_t{y * image.height / side} * image.width +
                                std::size_t{x * image.width / side}) *
                               4;
      std::copy_n(image.rgba.begin() + static_cast<std::ptrdiff_t>(from), 4,
                  out.rgba.begin() + static_cast<std::ptrdiff_t>((std::size_t{y} * side + x) * 4));
    }
  }
  return out;
}

// An accelerator table entry; the Meta (Windows key) modifier has no place in one.
std::optional<ACCEL> accelerator_entry(const webhost::Accelerator& accelerator, UINT command) {
  const WORD key = virtual_key_of(accelerator.code);
  // Key 0 means the code has no virtual key. The caller then binds nothing, but the item keeps its
  // command id and can still be clicked.
  if (key == 0 || accelerator.meta) return std::nullopt;
  // FVIRTKEY makes the table compare virtual keys; without it the key would be taken as a
  // character code.
  BYTE flags = FVIRTKEY;
  if (accelerator.control) flags |= FCONTROL;
  if (accelerator.shift) flags |= FSHIFT;
  if (accelerator.alt) flags |= FALT;
  return ACCEL{flags, key, static_cast<WORD>(command)};
}

}  // namespace

NativeMenu::NativeMenu(std::shared_ptr<const webhost::MenuModel> model, Kind kind)
    : model_(std::move(model)), kind_(kind) {
  menu_ = kind == Kind::Bar ? CreateMenu() : CreatePopupMenu();
  if (!menu_) return;
  // The pointers that fill stores in commands_ lead into the model, which model_ keeps alive as
  // long as this menu. The table can only be made afterwards, since fill collects the accelerators
  // of the submenus on its way.
  fill(menu_, model_->entries);
  if (!accelerator_entries_.empty()) {
    accelerators_ = CreateAcceleratorTableW(accelerator_entries_.data(),
                                            static_cast<int>(accelerator_entries_.size()));
  }
}

// Destroying a menu destroys its submenus too.
NativeMenu::~NativeMenu() {
  if (accelerators_) DestroyAcceleratorTable(accelerators_);
  if (menu_) DestroyMenu(menu_);
  // Items only refer to their bitmaps and destroying the menu does not delete them, so they are
  // freed here, once no item uses them.
  for (HBITMAP bitmap : bitmaps_) DeleteObject(bitmap);
}

const webhost::MenuEntry* NativeMenu::entry(UINT command) const {
  // Ids start at 1, so id 3 is commands_[2]. Id 0 fails the first test and an id past the last
  // item fails the second.
  if (command < kFirstCommand || command - kFirstCommand >= commands_.size()) return nullptr;
  return commands_[command - kFirstCommand];
}

void NativeMenu::fill(HMENU menu, const std::vector<webhost::MenuEntry>& entries) {
  for (const auto& entry : entries) append(menu, entry);
}

// Ids follow the order of the calls: for a File submenu holding Open and Save, followed by a plain
// Help item, Open gets 1, Save 2 and Help 3, while the submenu itself gets none.
UINT NativeMenu::command_for(const webhost::MenuEntry& entry) {
  commands_.push_back(&entry);
  const auto command = static_cast<UINT>(kFirstCommand + commands_.size() - 1);
  if (kind_ == Kind::Bar && entry.accelerator) {
    if (auto bound = accelerator_entry(*entry.accelerator, command)) {
      accelerator_entries_.push_back(*bound);
    }
  }
  return command;
}

void NativeMenu::append(HMENU menu, const webhost::MenuEntry& entry) {
  if (entry.type == MenuEntry::Type::Predefined &&
      entry.action == webhost::PredefinedAction::Separator) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    return;
  }
  // The text must stay alive until InsertMenuItemW below, as dwTypeData only points into it.
  const std::wstring text = item_text(entry);
  MENUITEMINFOW item{};
  item.cbSize = sizeof(item);
  item.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_STATE | MIIM_ID;
  item.fType = MFT_STRING;
  item.dwTypeData = const_cast<wchar_t*>(text.c_str());
  item.fState = (entry.enabled ? MFS_ENABLED : MFS_DISABLED) |
                (entry.type == MenuEntry::Type::Check && entry.checked ? MFS_CHECKED : 0);
  if (entry.type == MenuEntry::Type::Submenu) {
    item.fMask |= MIIM_SUBMENU;
    item.hSubMenu = CreatePopupMenu();
    fill(item.hSubMenu, entry.children);
  } else {
    item.wID = command_for(entry);
  }
  // icon_sized indexes the pixels without bounds checks, so an image has to pass valid() before it
  // gets there.
  if (entry.icon && entry.icon->image && entry.icon->image->valid()) {
    if (HBITMAP bitmap = rgba_bitmap(icon_sized(*entry.icon->image), Alpha::Premultiplied)) {
      bitmaps_.push_back(bitmap);
      item.fMask |= MIIM_BITMAP;
      item.hbmpItem = bitmap;
    }
  }
  InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &item);
}

WindowMenus::WindowMenus(const HWND& window, EntryActivation activate)
    : window_(window), activate_(std::move(activate)) {}

WindowMenus::~WindowMenus() {
  detach();
}

void WindowMenus::set_bar(std::shared_ptr<const webhost::MenuModel> model) {
  auto bar =
      model ? std::make_unique<NativeMenu>(std::move(model), NativeMenu::Kind::Bar) : nullptr;
  // SetMenu does not destroy the menu it replaces, so the old one stays owned by bar_ until the
  // move below.
  SetMenu(window_, bar ? bar->handle() : nullptr);
  if (bar && bar->accelerators()) {
    SetPropW(window_, kAcceleratorsProperty, bar->accelerators());
  } else {
    RemovePropW(window_, kAcceleratorsProperty);
  }
  bar_ = std::move(bar);  // the previous bar goes only once the window has let go of it
}

void WindowMenus::popup(std::shared_ptr<const webhost::MenuModel> model, POINT screen) {
  const NativeMenu menu(std::move(model), NativeMenu::Kind::Popup);
  // TPM_RETURNCMD makes the call return the id picked instead of sending WM_COMMAND. A dismissed
  // menu returns 0, which entry() turns into null and activate ignores.
  const BOOL picked = TrackPopupMenuEx(
      menu.handle(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, screen.x,
      screen.y, window_, nullptr);
  activate(menu.entry(static_cast<UINT>(picked)));
}

bool WindowMenus::command(UINT id) {
  const MenuEntry* entry = bar_ ? bar_->entry(id) : nullptr;
  if (!entry) return false;
  activate(entry);
  return true;
}

// The entry is copied first: what it does may replace the menu it belongs to.
void WindowMenus::activate(const webhost::MenuEntry* entry) {
  if (!entry || !entry->enabled) return;
  const MenuEntry activated = *entry;
  activate_(activated);
}

void WindowMenus::detach() {
  if (!window_ || !bar_) return;
  // Only the ties to the window are cut here; the native menu is freed when bar_ is.
  SetMenu(window_, nullptr);
  RemovePropW(window_, kAcceleratorsProperty);
}

bool translate_menu_key(MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  // The focus may be in a child window, while the table's property sits on the top-level window,
  // so the look-up goes through the root.
  HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  auto* table = root ? static_cast<HACCEL>(GetPropW(root, kAcceleratorsProperty)) : nullptr;
  return table && TranslateAcceleratorW(root, table, &message);
}

WORD virtual_key_of(std::string_view code) {
  for (const auto& key : kNamedKeys) {
    if (key.code == code) return key.key;
  }
  for (const auto& family : kKeyFamilies) {
    // Exactly one character may follow the prefix. "KeyK" gives 'A' + ('K' - 'A') = 'K', and
    // "Numpad5" gives VK_NUMPAD0 + 5.
    if (code.starts_with(family.prefix) && code.size() == family.prefix.size() + 1) {
      return static_cast<WORD>(family.first + (code.back() - family.origin));
    }
  }
  if (code.size() >= 2 && code[0] == 'F') {
    // "F5" gives VK_F1 + 4. atoi returns 0 for text that starts with no number, so a code like
    // "Foo" fails the range test.
    const int number = std::atoi(std::string(code.substr(1)).c_str());
    if (number >= 1 && number <= 24) return static_cast<WORD>(VK_F1 + number - 1);
  }
  return 0;
}

}  // namespace platform::win32
