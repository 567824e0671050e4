#pragma once
// One resource table: resource ids to the host objects the page holds. Ids are unsigned
// 32-bit numbers drawn from the system's random source, drawn again while the table already
// holds the one drawn; they carry no order. Every member may be called from any thread: the
// table takes its own lock for each add, lookup and removal and calls no other code under it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/locked_map.h"
#include "commands/resources/resource.h"

namespace commands {

using ResourceId = std::uint32_t;

// "The resource id " + id + " is invalid.": the answer for an id that no table holds, or
// that names an object of another kind.
std::string invalid_resource_id(ResourceId id);

class ResourceTable {
 public:
  // Where ids come from; tests pass a fixed sequence to force collisions.
  using IdSource = std::function<ResourceId()>;
  explicit ResourceTable(IdSource draw);

  // Adds `resource` under a new id and returns the id.
  ResourceId add(const std::shared_ptr<Resource>& resource);
  // The object under `id`, or null.
  std::shared_ptr<Resource> find(ResourceId id) const { return entries_.find(id); }
  // The object under `id` if it is of kind T, or null.
  template <class T>
  std::shared_ptr<T> find_as(ResourceId id) const {
    auto found = find(id);
    if (!found || found->kind() != T::kKind) return nullptr;
    return std::static_pointer_cast<T>(std::move(found));
  }
  // Removes the object under `id` and returns it (not yet closed), or null.
  std::shared_ptr<Resource> take(ResourceId id) { return entries_.take(id); }
  // Removes every object and returns them (not yet closed).
  std::vector<std::shared_ptr<Resource>> take_all() { return entries_.take_all(); }
  std::size_t size() const { return entries_.size(); }

 private:
  IdSource draw_;
  base::LockedMap<ResourceId, std::shared_ptr<Resource>> entries_;
};

}  // namespace commands
