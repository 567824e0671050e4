#pragma once
// A menu object the page holds by resource id: a menu, a submenu, or a plain, check, icon or
// predefined item. Containers (menus and submenus) hold their children in order, and one
// object may be the child of several containers; each window showing a menu renders a
// snapshot of it (to_model). Menu objects are made, changed and read on the loop thread
// only, so they take no lock.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/resources/resource.h"
#include "webhost/menu_model.h"

namespace commands {

// The kinds of menu objects; the position of a name in kItemKindNames is the kind's code,
// and the name is its wire form.
enum class ItemKind : std::uint8_t { Menu, MenuItem, Predefined, Submenu, Check, Icon };
inline constexpr std::array<std::string_view, 6> kItemKindNames = {
    "Menu", "MenuItem", "Predefined", "Submenu", "Check", "Icon"};

std::string_view kind_name(ItemKind kind);

struct MenuItem final : Resource {
  static constexpr std::string_view kKind = "menu";
  std::string_view kind() const override { return kKind; }

  ItemKind item_kind = ItemKind::MenuItem;
  std::string id;
  std::string text;
  bool enabled = true;
  bool checked = false;
  std::optional<webhost::Accelerator> accelerator;
  std::optional<webhost::MenuIcon> icon;
  webhost::PredefinedAction action = webhost::PredefinedAction::Separator;
  std::optional<webhost::AboutMetadata> about;
  std::vector<std::shared_ptr<MenuItem>> children;

  bool is_container() const {
    return item_kind == ItemKind::Menu || item_kind == ItemKind::Submenu;
  }
  // Whether `other` is this object or lies anywhere below it.
  bool contains(const MenuItem& other) const;
};

// The next id of the process-wide counter: "1000", "1001", ... for objects made without one.
std::string next_menu_id();

// What a window shows for `item`, a container. `bind` gives each item that reports
// activations (plain, check and icon items) the function its entry calls when activated. At
// most kMaxMenuEntries entries are made, in menu order, submenus' entries included; the rest
// is left out.
inline constexpr std::size_t kMaxMenuEntries = 10000;
using ActivationBinder = std::function<std::function<void()>(const std::shared_ptr<MenuItem>&)>;
webhost::MenuModel to_model(const MenuItem& item, const ActivationBinder& bind);

}  // namespace commands
