/*
 * Keeps resource tables by web view and window label, plus one for the application, and closes the
 * objects in them. table_in finds or makes a table under mutex_; the release members first detach
 * tables from the maps, then empty them and close what they held. Tables are shared pointers, so
 * one being used elsewhere outlives its removal from the map.
 */
#include "commands/resources/resource_tables.h"

#include <utility>

#include "base/map_entry.h"
#include "base/random.h"

namespace commands {

namespace {

constexpr const char* kNoCallingWebview = "the calling web view is gone";

}  // namespace

// application_ is built from the member draw_, not the moved-from parameter, so draw_ must stay
// declared before it.
ResourceTables::ResourceTables(ResourceTable::IdSource draw)
    : draw_(std::move(draw)), application_(std::make_shared<ResourceTable>(draw_)) {}

ResourceTables::ResourceTables() : ResourceTables(&base::random_u32) {}

std::shared_ptr<ResourceTable> ResourceTables::table_in(TableMap& tables, std::string_view label,
                                                        bool make) {
  std::lock_guard lock(mutex_);
  // Search and insertion share one lock, so two threads asking for a new label get the same table.
  // Without `make` a missing label gives null, which keeps close from creating empty tables.
  if (auto found = base::find_entry(tables, label); found || !make) return found;
  return tables.emplace(std::string(label), std::make_shared<ResourceTable>(draw_)).first->second;
}

std::shared_ptr<ResourceTable> ResourceTables::take_from(TableMap& tables, std::string_view label) {
  std::lock_guard lock(mutex_);
  return base::take_entry(tables, label);
}

std::shared_ptr<ResourceTable> ResourceTables::webview(std::string_view label) {
  return table_in(webviews_, label, true);
}

std::shared_ptr<ResourceTable> ResourceTables::window(std::string_view label) {
  return table_in(windows_, label, true);
}

base::Status ResourceTables::close(std::string_view webview_label, std::string_view window_label,
                                   ResourceId id) {
  // One lock at a time: each lookup releases the map's lock before the table takes its own.
  const std::shared_ptr<ResourceTable> tables[] = {
      table_in(webviews_, webview_label, false),
      table_in(windows_, window_label, false),
      application_,
  };
  for (const auto& table : tables) {
    if (!table) continue;
    // take removes the object before it is closed, so two threads closing the same id cannot both
    // get it from this table.
    if (auto resource = table->take(id)) {
      resource->close();
      return {};
    }
  }
  return base::fail(invalid_resource_id(id));
}

void ResourceTables::release_webview(std::string_view label) {
  if (auto table = take_from(webviews_, label)) close_all(table->take_all());
}

void ResourceTables::release_window(std::string_view label) {
  if (auto table = take_from(windows_, label)) close_all(table->take_all());
}

void ResourceTables::release_all() {
  TableMap webviews;
  TableMap windows;
  {
    // Both maps are emptied in one step, and the lock ends with this block. An object whose
    // close() calls back into this class therefore does not block on mutex_.
    std::lock_guard lock(mutex_);
    webviews.swap(webviews_);
    windows.swap(windows_);
  }
  for (const auto& [label, table] : webviews) close_all(table->take_all());
  for (const auto& [label, table] : windows) close_all(table->take_all());
  close_all(application_->take_all());
}

void close_all(const std::vector<std::shared_ptr<Resource>>& resources) {
  for (const auto& resource : resources) resource->close();
}

base::Result<std::shared_ptr<ResourceTable>> caller_table(const Call& call) {
  if (!call.webview()) return base::fail(kNoCallingWebview);
  // webview makes a missing table, so a successful result is never null.
  return call.services().resources.webview(call.webview()->label());
}

}  // namespace commands
