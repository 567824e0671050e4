#pragma once
// The shell facility: the one plugin the program registers itself, under the name "shell".
// It places the link interception script in every page (shell/open/link_interception.h) and
// serves "plugin:shell|open" (shell/open/open_command.h) and the child-process commands
// (shell/process_commands.h). It is made once the application's
// services and configuration exist; its state is made then and read-only afterwards.

#include <map>
#include <memory>
#include <string>

#include "base/json.h"
#include "base/result.h"
#include "bridge/plugin.h"
#include "commands/call.h"
#include "shell/open/open_command.h"
#include "webhost/address_opener.h"

namespace shell {

inline constexpr std::string_view kPluginName = "shell";

// What the open command works with, from the configuration's plugin settings (their entry
// "shell", shell/open/shell_settings.h): settings that do not read, or a pattern that does
// not compile, fail with their text. `opener` is the system's (null where there is none).
base::Result<Opening> make_opening(const std::map<std::string, base::Json>& plugin_settings,
                                   std::shared_ptr<webhost::AddressOpener> opener);

// The plugin, serving its commands with `services`, which must outlive it.
base::Result<std::unique_ptr<bridge::Plugin>> create_shell_plugin(
    const commands::Services& services, Opening opening);

}  // namespace shell
