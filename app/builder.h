#pragma once
// The application builder: the plugin list, the invoke key and the invoke script rendered
// around it, filled before the application is built from it and the context.

#include <memory>
#include <string>

#include "bridge/plugin_list.h"

namespace app {

class Builder {
 public:
  // Draws the invoke key and renders the invoke script for this run.
  Builder();

  void register_plugin(std::unique_ptr<bridge::Plugin> plugin) {
    plugins_->register_plugin(std::move(plugin));
  }

  const std::string& invoke_key() const { return invoke_key_; }
  const std::string& invoke_script() const { return invoke_script_; }
  bridge::PluginList& plugins() { return *plugins_; }
  std::unique_ptr<bridge::PluginList> take_plugins() { return std::move(plugins_); }

 private:
  std::string invoke_key_;
  std::string invoke_script_;
  std::unique_ptr<bridge::PluginList> plugins_ = std::make_unique<bridge::PluginList>();
};

}  // namespace app
