#pragma once
// A menu as a window shows it: value records that the menu commands build and every window
// system renders (a menu bar above the web views, or a pop-up). A model is a snapshot: when
// the page changes a menu, the commands build a new model and hand it to the window again.
//
// Activating an entry: an entry with `activate` set calls it on the loop thread (the commands
// route it to the page); a predefined entry performs its action on the window that shows the
// menu, which the window system carries out itself.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "webhost/accelerator.h"
#include "webhost/image.h"

namespace webhost {

// The system actions of predefined items; the position of a name in kPredefinedNames is
// the action's code.
enum class PredefinedAction : std::uint8_t {
  Separator,
  Copy,
  Cut,
  Paste,
  SelectAll,
  Undo,
  Redo,
  Minimize,
  Maximize,
  Fullscreen,
  Hide,
  HideOthers,
  ShowAll,
  CloseWindow,
  Quit,
  About,
  Services,
};
inline constexpr std::array<std::string_view, 17> kPredefinedNames = {
    "Separator", "Copy",        "Cut",      "Paste",      "SelectAll", "Undo",
    "Redo",      "Minimize",    "Maximize", "Fullscreen", "Hide",      "HideOthers",
    "ShowAll",   "CloseWindow", "Quit",     "About",      "Services",
};
static_assert(kPredefinedNames.size() == static_cast<std::size_t>(PredefinedAction::Services) + 1);

// What an About item shows; every member is optional.
struct AboutMetadata {
  std::optional<std::string> name;
  std::optional<std::string> version;
  std::optional<std::string> short_version;
  std::optional<std::vector<std::string>> authors;
  std::optional<std::string> comments;
  std::optional<std::string> copyright;
  std::optional<std::string> license;
  std::optional<std::string> website;
  std::optional<std::string> website_label;
  std::optional<std::string> credits;
  std::optional<RgbaImage> icon;
  bool operator==(const AboutMetadata&) const = default;
};

// The About dialog's title: "About " + the name.
std::string about_title(const AboutMetadata& about);
// Its text: "Name: ", "Version: ", "Authors: ", "License: " and "Website: " lines, each only
// when set, then the comments and the copyright, each between line breaks.
std::string about_text(const AboutMetadata& about);

// An item's icon: one of the named system icons, or an image.
struct MenuIcon {
  std::optional<std::string> name;
  std::optional<RgbaImage> image;
  bool operator==(const MenuIcon&) const = default;
};

struct MenuEntry {
  enum class Type { Item, Check, Submenu, Predefined };
  Type type = Type::Item;
  // The label with "&" before its mnemonic letter ("&&" is a literal "&").
  std::string text;
  bool enabled = true;
  bool checked = false;  // Check only
  std::optional<Accelerator> accelerator;
  std::optional<MenuIcon> icon;
  PredefinedAction action = PredefinedAction::Separator;  // Predefined only
  std::optional<AboutMetadata> about;                     // the About action only
  std::vector<MenuEntry> children;                        // Submenu only
  // Called when the user activates an item, check or icon entry; may be empty.
  std::function<void()> activate;
};

struct MenuModel {
  std::vector<MenuEntry> entries;
};

// The text a menu shows with its mnemonic marks removed: "&Copy" -> "Copy", "A&&B" -> "A&B".
std::string plain_text(std::string_view text);

}  // namespace webhost
