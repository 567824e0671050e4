/*
 * Fills menu items from the platform's table of predefined defaults, either in place or in a newly
 * made item that takes its id from the counter.
 */
#include "commands/menu/predefined_items.h"

namespace commands {

// Overwrites text and action but leaves the item's id alone.
void set_predefined(MenuItem& item, webhost::PredefinedAction action) {
  item.item_kind = ItemKind::Predefined;
  item.action = action;
  const auto& defaults = predefined_defaults(action);
  item.text = std::string(defaults.text);
  // The default accelerators are texts of this file, known to parse.
  if (auto accelerator = webhost::parse_accelerator(defaults.accelerator); accelerator) {
    item.accelerator = std::move(accelerator).value();
  }
}

std::shared_ptr<MenuItem> make_predefined(webhost::PredefinedAction action) {
  auto item = std::make_shared<MenuItem>();
  item->id = next_menu_id();
  set_predefined(*item, action);
  return item;
}

}  // namespace commands
