#include "shell/shell_plugin.h"

namespace shell {

base::Result<std::unique_ptr<bridge::Plugin>> create_shell_plugin() {
  return bridge::create_plugin(bridge::PluginSpec(std::string(kPluginName)));
}

}  // namespace shell
