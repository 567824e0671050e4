#pragma once
// The application builder: the plugins and command families registered before the
// application is built, the platform's address opener, the invoke key and the invoke script
// rendered around it.

#include <memory>
#include <string>
#include <vector>

#include "bridge/plugin_list.h"
#include "commands/command.h"
#include "webhost/address_opener.h"

namespace app {

class Builder {
 public:
  // Draws the invoke key, renders the invoke script for this run and registers the families
  // every application serves (app/families.h).
  Builder();

  // A plugin made before the application exists (a test's probe); it comes before every
  // family's.
  void register_plugin(std::unique_ptr<bridge::Plugin> plugin) {
    plugins_->register_plugin(std::move(plugin));
  }
  // A further command family (the test host's own), made into a plugin with the application's
  // services and its entry of the plugin settings after those registered before it; its
  // failure fails the build. `family` must outlive the application.
  void register_family(const commands::Family& family) { families_.push_back(&family); }
  // The platform's way of handing addresses to the desktop, lent to the handlers
  // (commands::Services::opener); none by default.
  void set_address_opener(std::shared_ptr<webhost::AddressOpener> opener) {
    opener_ = std::move(opener);
  }

  const std::string& invoke_key() const { return invoke_key_; }
  const std::string& invoke_script() const { return invoke_script_; }
  std::unique_ptr<bridge::PluginList> take_plugins() { return std::move(plugins_); }
  const std::vector<const commands::Family*>& families() const { return families_; }
  const std::shared_ptr<webhost::AddressOpener>& address_opener() const { return opener_; }

 private:
  std::string invoke_key_;
  std::string invoke_script_;
  std::unique_ptr<bridge::PluginList> plugins_ = std::make_unique<bridge::PluginList>();
  std::vector<const commands::Family*> families_;
  std::shared_ptr<webhost::AddressOpener> opener_;
};

}  // namespace app
