#include "shell/shell_plugin.h"

#include "shell/process_commands.h"

namespace shell {

base::Result<std::unique_ptr<bridge::Plugin>> create_shell_plugin(
    const commands::Services& services) {
  bridge::PluginSpec spec{std::string(kPluginName)};
  auto processes = std::make_shared<ProcessState>();
  spec.commands = [processes, &services](bridge::Invocation& invocation) {
    commands::Call call(invocation, services);
    return run_process_command(*processes, call);
  };
  return bridge::create_plugin(std::move(spec));
}

}  // namespace shell
