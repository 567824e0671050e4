#pragma once
// The application builder: the plugin list and the invoke key, filled before the
// application is built from it and the context.

#include <memory>
#include <string>

#include "bridge/plugin_list.h"

namespace app {

class Builder {
 public:
  // Draws the invoke key.
  Builder();

  void register_plugin(std::unique_ptr<bridge::Plugin> plugin) {
    plugins_->register_plugin(std::move(plugin));
  }

  const std::string& invoke_key() const { return invoke_key_; }
  bridge::PluginList& plugins() { return *plugins_; }
  std::unique_ptr<bridge::PluginList> take_plugins() { return std::move(plugins_); }

 private:
  std::string invoke_key_;
  std::unique_ptr<bridge::PluginList> plugins_ = std::make_unique<bridge::PluginList>();
};

}  // namespace app
