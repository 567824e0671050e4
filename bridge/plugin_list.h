#pragma once
// The application's plugins in registration order. Registering a plugin drops every
// earlier plugin of the same name and appends the new one at the end.
//
// The list is filled before the application starts and only read afterwards (the
// application holds it const), so reading takes no lock and a plugin's handler or hook may
// itself walk the list, for example to collect page scripts for a window it opens.

#include <memory>
#include <string_view>
#include <vector>

#include "bridge/plugin.h"

namespace bridge {

enum class Routed { PluginNotFound, CommandNotFound, Handled };

class PluginList {
 public:
  void register_plugin(std::unique_ptr<Plugin> plugin);

  // Calls `visit` for each plugin in registration order.
  template <class Visit>
  void for_each(Visit&& visit) const {
    for (const auto& plugin : plugins_) visit(*plugin);
  }

  // Hands the call to the first plugin named `plugin`, in registration order.
  Routed route(std::string_view plugin, Invocation& call) const;

  // Asks each plugin in registration order; the first denial wins.
  bool allows_navigation(const std::string& url) const;

  std::vector<std::string> names() const;
  size_t size() const;

 private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
};

}  // namespace bridge
