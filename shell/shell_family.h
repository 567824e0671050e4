#pragma once
// The shell facility as a command family, plugin and catalogue key "shell". Its plugin places
// the link interception script in every page (shell/open/link_interception.h) and serves
// "plugin:shell|open" (shell/open/open_command.h) and the child-process commands
// (shell/process_commands.h). Its state (shell/shell_state.h) is made with the plugin, from
// the services' opener and the configuration's "shell" entry of the plugin settings
// (shell/open/shell_settings.h): settings that do not read, or a pattern that does not
// compile, fail the making with their text.

#include <string_view>

#include "commands/command.h"

namespace shell {

inline constexpr std::string_view kPluginName = "shell";

const commands::Family& shell_family();

}  // namespace shell
