#pragma once
// The application builder: the plugins and command families registered before the
// application is built, the invoke key and the invoke script rendered around it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bridge/plugin_list.h"
#include "commands/command.h"

namespace app {

class Builder {
 public:
  // Draws the invoke key and renders the invoke script for this run.
  Builder();

  // A plugin made before the application exists (the shell facility).
  void register_plugin(std::unique_ptr<bridge::Plugin> plugin) {
    plugins_->register_plugin(std::move(plugin));
  }
  // Makes a plugin once the application's services and configuration exist, before the core
  // families (the shell facility, whose commands work on the services' task pool and read
  // their settings from the configuration). It gets the configuration's plugin settings by
  // plugin name; its failure fails the build.
  using PluginMaker = std::function<base::Result<std::unique_ptr<bridge::Plugin>>(
      const commands::Services& services,
      const std::map<std::string, base::Json>& plugin_settings)>;
  void register_plugin(PluginMaker maker) { makers_.push_back(std::move(maker)); }
  // A further command family, made into a plugin with the application's services after the
  // core families. `family` must outlive the application.
  void register_family(const commands::Family& family) { families_.push_back(&family); }

  const std::string& invoke_key() const { return invoke_key_; }
  const std::string& invoke_script() const { return invoke_script_; }
  std::unique_ptr<bridge::PluginList> take_plugins() { return std::move(plugins_); }
  const std::vector<const commands::Family*>& families() const { return families_; }
  const std::vector<PluginMaker>& plugin_makers() const { return makers_; }

 private:
  std::string invoke_key_;
  std::string invoke_script_;
  std::unique_ptr<bridge::PluginList> plugins_ = std::make_unique<bridge::PluginList>();
  std::vector<PluginMaker> makers_;
  std::vector<const commands::Family*> families_;
};

}  // namespace app
