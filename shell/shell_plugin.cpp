/*
 * Creates the shell plugin in two steps. `make_opening` turns the settings into a validator paired
 * with an opener, and `create_shell_plugin` wraps that in a handler that sorts each invocation
 * into opening an address or running a process command.
 */
#include "shell/shell_plugin.h"

#include "shell/open/link_interception.h"
#include "shell/open/shell_settings.h"
#include "shell/process_commands.h"

namespace shell {
namespace {

constexpr std::string_view kOpenCommand = "open";

}  // namespace

base::Result<Opening> make_opening(const std::map<std::string, base::Json>& plugin_settings,
                                   std::shared_ptr<webhost::AddressOpener> opener) {
  const auto entry = plugin_settings.find(std::string(kPluginName));
  // Missing settings are passed as null and not treated as a failure here; `read_shell_settings`
  // decides what they mean.
  auto settings = read_shell_settings(entry == plugin_settings.end() ? nullptr : &entry->second);
  if (!settings) return settings.error();
  auto validator = OpenValidator::build(*settings);
  if (!validator) return validator.error();
  return Opening{std::move(validator).value(), std::move(opener)};
}

base::Result<std::unique_ptr<bridge::Plugin>> create_shell_plugin(
    const commands::Services& services, Opening opening) {
  bridge::PluginSpec spec{std::string(kPluginName)};
  spec.initialization_script = link_interception_script();
  auto shared = std::make_shared<const Opening>(std::move(opening));
  auto processes = std::make_shared<ProcessState>();
  // The handler shares ownership of the opening and the process state, so both live as long as it
  // does and all its calls see the same processes. `services` is captured by reference and must
  // outlive the plugin.
  spec.commands = [shared, processes, &services](bridge::Invocation& invocation) {
    commands::Call call(invocation, services);
    // Every name but "open" goes to the process commands, whose own result is returned. The open
    // path returns true whatever `open_address` did.
    if (invocation.command != kOpenCommand) return run_process_command(*processes, call);
    open_address(*shared, call);
    return true;
  };
  return bridge::create_plugin(std::move(spec));
}

}  // namespace shell
