#pragma once
// A host object that the page holds by resource id: an image, a menu, a menu item. Each kind
// derives from Resource, names itself with a constant kKind and is found by it
// (ResourceTable::find_as), so an id of one kind never answers a lookup for another.

#include <string_view>

namespace commands {

class Resource {
 public:
  virtual ~Resource() = default;
  // The kind's constant kKind ("image", "menu", ...).
  virtual std::string_view kind() const = 0;
  // Releases what the object holds beyond its memory (a menu takes itself off its windows).
  // Called once, on the loop thread, when the object leaves its table by a close or with the
  // table's owner; never with a table's lock held.
  virtual void close() {}
};

}  // namespace commands
