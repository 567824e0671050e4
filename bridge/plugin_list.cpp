/*
 * Owns the plugins in order, with at most one per name, and uses them to route calls and approve
 * navigations.
 */
#include "bridge/plugin_list.h"

#include <algorithm>

namespace bridge {

void PluginList::register_plugin(std::unique_ptr<Plugin> plugin) {
  // Must run before the push, which empties `plugin` and would otherwise let the new entry match
  // itself.
  std::erase_if(plugins_, [&](const auto& known) { return known->name() == plugin->name(); });
  plugins_.push_back(std::move(plugin));
}

Routed PluginList::route(std::string_view plugin, Invocation& call) const {
  for (const auto& candidate : plugins_) {
    if (candidate->name() != plugin) continue;
    // Names are unique, so a missing command ends the search.
    return candidate->handle(call) ? Routed::Handled : Routed::CommandNotFound;
  }
  return Routed::PluginNotFound;
}

bool PluginList::allows_navigation(const std::string& url) const {
  return std::all_of(plugins_.begin(), plugins_.end(),
                     [&](const auto& plugin) { return plugin->allows_navigation(url); });
}

std::vector<std::string> PluginList::names() const {
  std::vector<std::string> names;
  for_each([&](const Plugin& plugin) { names.push_back(plugin.name()); });
  return names;
}

size_t PluginList::size() const {
  return plugins_.size();
}

}  // namespace bridge
