#pragma once
// Looking up and taking out the entries of a map whose values are handles (shared pointers and
// the like), where an empty value means "none": tables of children, resources, windows.
// The caller holds whatever lock guards the map.

#include <utility>

namespace base {

// A copy of the value under `key`, or an empty value when the map has none.
template <class Map, class Key>
typename Map::mapped_type find_entry(const Map& map, const Key& key) {
  const auto found = map.find(key);
  return found == map.end() ? typename Map::mapped_type{} : found->second;
}

// Removes the entry under `key` and returns its value; an empty value when the map has none.
template <class Map, class Key>
typename Map::mapped_type take_entry(Map& map, const Key& key) {
  const auto found = map.find(key);
  if (found == map.end()) return {};
  auto value = std::move(found->second);
  map.erase(found);
  return value;
}

}  // namespace base
