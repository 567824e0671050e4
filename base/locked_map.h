#pragma once
// A map of handles (shared pointers and the like, an empty value meaning "none") with its own
// lock, for tables that any thread may use: children by process id, resources by id. The lock
// is held only inside each member, which calls no other code under it (values are moved or
// copied out, never used in place), so whatever the caller then does with a value happens
// with no lock held.

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "base/map_entry.h"

namespace base {

template <class Key, class Value>
class LockedMap {
 public:
  // The value under `key`, or an empty value.
  Value find(const Key& key) const {
    std::lock_guard lock(mutex_);
    return find_entry(entries_, key);
  }

  // Removes the entry under `key` and returns its value, or an empty value.
  Value take(const Key& key) {
    std::lock_guard lock(mutex_);
    return take_entry(entries_, key);
  }

  // Sets the value under `key`, replacing any.
  void put(const Key& key, Value value) {
    std::lock_guard lock(mutex_);
    entries_[key] = std::move(value);
  }

  // Adds the value unless `key` is taken; whether it was added.
  bool put_new(const Key& key, const Value& value) {
    std::lock_guard lock(mutex_);
    return entries_.try_emplace(key, value).second;
  }

  // Removes the entry under `key` only while its value still points to `held` (a key can be
  // reused by a later value).
  template <class Held>
  void remove_if_holding(const Key& key, const Held* held) {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    if (found != entries_.end() && std::to_address(found->second) == held) entries_.erase(found);
  }

  // Every value, in key order.
  std::vector<Value> values() const {
    std::lock_guard lock(mutex_);
    std::vector<Value> list;
    list.reserve(entries_.size());
    for (const auto& [key, value] : entries_) list.push_back(value);
    return list;
  }

  // Removes every entry and returns the values, in key order.
  std::vector<Value> take_all() {
    std::map<Key, Value> taken;
    {
      std::lock_guard lock(mutex_);
      taken.swap(entries_);
    }
    std::vector<Value> list;
    list.reserve(taken.size());
    for (auto& [key, value] : taken) list.push_back(std::move(value));
    return list;
  }

  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::map<Key, Value> entries_;
};

}  // namespace base
