#pragma once
// The resource tables of a running application: one per web view and per window, made on
// first use and keyed by label, and one for the application. When a web view or window goes,
// the application releases its table: every object in it is taken out and closed.
//
// Every member may be called from any thread. The map of tables has its own lock, each table
// another; no member holds two of them at once, and objects are closed with no lock held.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "base/result.h"
#include "commands/call.h"
#include "commands/resources/resource_table.h"

namespace commands {

class ResourceTables {
 public:
  explicit ResourceTables(ResourceTable::IdSource draw);
  ResourceTables();  // ids from the system's random source

  // The table of a web view or window, made when it has none yet.
  std::shared_ptr<ResourceTable> webview(std::string_view label);
  std::shared_ptr<ResourceTable> window(std::string_view label);
  std::shared_ptr<ResourceTable> application() const { return application_; }

  // Takes the object under `id` out of the first table that holds it, in the order the web
  // view's table, its window's table, the application's table, and closes it. Fails with
  // invalid_resource_id when none holds it.
  base::Status close(std::string_view webview_label, std::string_view window_label, ResourceId id);

  // Closes every object of the web view's, the window's or every table.
  void release_webview(std::string_view label);
  void release_window(std::string_view label);
  void release_all();

 private:
  using TableMap = std::map<std::string, std::shared_ptr<ResourceTable>, std::less<>>;
  std::shared_ptr<ResourceTable> table_in(TableMap& tables, std::string_view label, bool make);
  std::shared_ptr<ResourceTable> take_from(TableMap& tables, std::string_view label);

  ResourceTable::IdSource draw_;
  std::mutex mutex_;  // guards the two maps, never held with a table's lock
  TableMap webviews_;
  TableMap windows_;
  std::shared_ptr<ResourceTable> application_;
};

// Closes each object, in order.
void close_all(const std::vector<std::shared_ptr<Resource>>& resources);

// The calling web view's table; fails when the web view is already gone.
base::Result<std::shared_ptr<ResourceTable>> caller_table(const Call& call);

}  // namespace commands
