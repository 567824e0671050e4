#pragma once
// A plugin: a name, the script it places in every page, and hooks the application calls.
// Plugins are made with create_plugin, which refuses the reserved names.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "webhost/webview.h"

namespace bridge {

struct PluginSpec {
  explicit PluginSpec(std::string plugin_name) : name(std::move(plugin_name)) {}

  std::string name;
  // Script run in every page before its own scripts; empty for none.
  std::string initialization_script;
  // Asked before a web view navigates; false denies the navigation.
  std::function<bool(const std::string& url)> on_navigation;
  // Told when a page starts and finishes loading.
  std::function<void(webhost::PageLoadEvent, const std::string& url)> on_page_load;
  // Called once when the application exits.
  std::function<void()> on_exit;
};

class Plugin {
 public:
  explicit Plugin(PluginSpec spec) : spec_(std::move(spec)) {}

  const std::string& name() const { return spec_.name; }
  const std::string& initialization_script() const { return spec_.initialization_script; }
  bool allows_navigation(const std::string& url) const {
    return !spec_.on_navigation || spec_.on_navigation(url);
  }
  void notify_page_load(webhost::PageLoadEvent event, const std::string& url) const {
    if (spec_.on_page_load) spec_.on_page_load(event, url);
  }
  void notify_exit() const {
    if (spec_.on_exit) spec_.on_exit();
  }

 private:
  PluginSpec spec_;
};

// Names the application keeps for itself; no plugin may take them.
bool is_reserved_plugin_name(std::string_view name);

base::Result<std::unique_ptr<Plugin>> create_plugin(PluginSpec spec);

}  // namespace bridge
