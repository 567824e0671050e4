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

std::vector<webhost::MenuEntry> entries_of(const MenuItem& container, const ActivationBinder& bind);

webhost::MenuEntry entry_of(const std::shared_ptr<MenuItem>& item, const ActivationBinder& bind) {
  webhost::MenuEntry entry;
  entry.type = entry_type(item->item_kind);
  entry.text = item->text;
  entry.enabled = item->enabled;
  entry.checked = item->checked;
  entry.accelerator = item->accelerator;
  entry.icon = item->icon;
  entry.action = item->action;
  entry.about = item->about;
  if (item->is_container()) {
    entry.children = entries_of(*item, bind);
  } else if (item->item_kind != ItemKind::Predefined) {
    entry.activate = bind(item);
  }
  return entry;
}

std::vector<webhost::MenuEntry> entries_of(const MenuItem& container,
                                           const ActivationBinder& bind) {
  std::vector<webhost::MenuEntry> entries;
  entries.reserve(container.children.size());
  for (const auto& child : container.children) entries.push_back(entry_of(child, bind));
  return entries;
}

}  // namespace

std::string_view kind_name(ItemKind kind) {
  return kItemKindNames[static_cast<std::size_t>(kind)];
}

bool MenuItem::contains(const MenuItem& other) const {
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
  return {entries_of(item, bind)};
}

}  // namespace commands
