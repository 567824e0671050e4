#pragma once
// The shell facility: the one plugin the program registers itself.

#include <memory>

#include "base/result.h"
#include "bridge/plugin.h"

namespace shell {

inline constexpr std::string_view kPluginName = "shell";

base::Result<std::unique_ptr<bridge::Plugin>> create_shell_plugin();

}  // namespace shell
