#pragma once
// The shell facility: the one plugin the program registers itself.

#include <memory>

#include "base/result.h"
#include "bridge/plugin.h"
#include "commands/call.h"

namespace shell {

inline constexpr std::string_view kPluginName = "shell";

// The plugin, serving its commands with `services`, which must outlive it.
base::Result<std::unique_ptr<bridge::Plugin>> create_shell_plugin(
    const commands::Services& services);

}  // namespace shell
