#pragma once
// Taking one labelled object out of a list that owns it: used by the backends to move a web
// view out of its window.

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

namespace webhost {

// Removes the item whose label() is `label` from `items` and hands it over; null when none is.
template <class T>
std::unique_ptr<T> take_labelled(std::vector<std::unique_ptr<T>>& items, std::string_view label) {
  auto found = std::find_if(items.begin(), items.end(),
                            [&](const auto& item) { return item->label() == label; });
  if (found == items.end()) return nullptr;
  auto item = std::move(*found);
  items.erase(found);
  return item;
}

}  // namespace webhost
