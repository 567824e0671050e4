#include "commands/resources/resource_table.h"

#include <utility>

namespace commands {

std::string invalid_resource_id(ResourceId id) {
  return "The resource id " + std::to_string(id) + " is invalid.";
}

ResourceTable::ResourceTable(IdSource draw) : draw_(std::move(draw)) {}

ResourceId ResourceTable::add(const std::shared_ptr<Resource>& resource) {
  for (;;) {
    // Drawn outside the lock: the source is outside code.
    const ResourceId id = draw_();
    if (entries_.put_new(id, resource)) return id;
  }
}

}  // namespace commands
