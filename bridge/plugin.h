#pragma once
// A plugin: a name, the script it places in every page, and hooks the application calls.
// Plugins are made with create_plugin, which refuses the reserved names.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

namespace bridge {

struct PluginSpec {
  explicit PluginSpec(std::string plugin_name) : name(std::move(plugin_name)) {}

  std::string name;
  // Script run in every page before its own scripts; empty for none.
  std::string initialization_script;
  // Called once when the application exits.
  std::function<void()> on_exit;
};

class Plugin {
 public:
  explicit Plugin(PluginSpec spec) : spec_(std::move(spec)) {}

  const std::string& name() const { return spec_.name; }
  const std::string& initialization_script() const { return spec_.initialization_script; }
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
