#include "commands/resources/resource_table.h"

#include <utility>

namespace commands {

std::string invalid_resource_id(ResourceId id) {
  return "The resource id " + std::to_string(id) + " is invalid.";
}

ResourceTable::ResourceTable(IdSource draw) : draw_(std::move(draw)) {}

ResourceId ResourceTable::add(std::shared_ptr<Resource> resource) {
  for (;;) {
    // Drawn outside the lock: the source is outside code.
    const ResourceId id = draw_();
    std::lock_guard lock(mutex_);
    if (entries_.try_emplace(id, resource).second) return id;
  }
}

std::shared_ptr<Resource> ResourceTable::find(ResourceId id) const {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(id);
  return found == entries_.end() ? nullptr : found->second;
}

std::shared_ptr<Resource> ResourceTable::take(ResourceId id) {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(id);
  if (found == entries_.end()) return nullptr;
  auto resource = std::move(found->second);
  entries_.erase(found);
  return resource;
}

std::vector<std::shared_ptr<Resource>> ResourceTable::take_all() {
  std::map<ResourceId, std::shared_ptr<Resource>> taken;
  {
    std::lock_guard lock(mutex_);
    taken.swap(entries_);
  }
  std::vector<std::shared_ptr<Resource>> resources;
  resources.reserve(taken.size());
  for (auto& [id, resource] : taken) resources.push_back(std::move(resource));
  return resources;
}

std::size_t ResourceTable::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace commands
