/*
 * Turns a tree of shared menu objects into the entries a window shows, and supplies menu ids and
 * the containment test. to_model sets one budget, and entries_of and entry_of then call each other
 * down the tree, passing it by reference so that all levels draw on the same count.
 */
#include "commands/menu/menu_item.h"

#include <atomic>

namespace commands {

namespace {

std::atomic<std::uint64_t> g_next_id{1000};

webhost::MenuEntry::Type entry_type(ItemKind kind) {
  switch (kind) {
    case ItemKind::Check:
      return webhost::MenuEntry::Type::Check;
    case ItemKind::Submenu:
    case ItemKind::Menu:
      return webhost::MenuEntry::Type::Submenu;
    case ItemKind::Predefined:
      return webhost::MenuEntry::Type::Predefined;
    case ItemKind::MenuItem:
    case ItemKind::Icon:
      break;
  }
  return webhost::MenuEntry::Type::Item;
}

std::vector<webhost::MenuEntry> entries_of(const MenuItem& container, const ActivationBinder& bind,
                                           std::size_t& budget);

webhost::MenuEntry entry_of(const std::shared_ptr<MenuItem>& item, const ActivationBinder& bind,
                            std::size_t& budget) {
  webhost::MenuEntry entry;
  entry.type = entry_type(item->item_kind);
  entry.text = item->text;
  entry.enabled = item->enabled;
  entry.checked = item->checked;
  entry.accelerator = item->accelerator;
  entry.icon = item->icon;
  entry.action = item->action;
  entry.about = item->about;
  // Containers get children and no activate function; predefined items get neither, so their entry
  // carries just the action.
  if (item->is_container()) {
    entry.children = entries_of(*item, bind, budget);
  } else if (item->item_kind != ItemKind::Predefined) {
    entry.activate = bind(item);
  }
  return entry;
}

// Expands the children depth first while the budget of entries lasts. One object may sit in
// several containers, so a chain of submenus that each hold the one below twice doubles at
// every level; what lies past the budget is left out.
std::vector<webhost::MenuEntry> entries_of(const MenuItem& container, const ActivationBinder& bind,
                                           std::size_t& budget) {
  std::vector<webhost::MenuEntry> entries;
  for (const auto& child : container.children) {
    // Tested before the decrement because the count is unsigned and would wrap at zero. With a
    // budget of 2, a submenu takes one, its first child the other, and later children and siblings
    // are dropped.
    if (budget == 0) break;
    --budget;
    entries.push_back(entry_of(child, bind, budget));
  }
  return entries;
}

}  // namespace

std::string_view kind_name(ItemKind kind) {
  return kItemKindNames[static_cast<std::size_t>(kind)];
}

bool MenuItem::contains(const MenuItem& other) const {
  // Compares addresses, so two items with equal ids stay distinct. The walk keeps no visited set
  // and ends only while no container lies below itself.
  if (this == &other) return true;
  for (const auto& child : children) {
    if (child->contains(other)) return true;
  }
  return false;
}

std::string next_menu_id() {
  return std::to_string(g_next_id.fetch_add(1));
}

webhost::MenuModel to_model(const MenuItem& item, const ActivationBinder& bind) {
  std::size_t budget = kMaxMenuEntries;
  return {entries_of(item, bind, budget)};
}

}  // namespace commands
