#pragma once
// The command families the application serves, in the order their plugins are registered.
// The application makes one plugin of each (commands::make_plugin) after the plugins the
// builder brought; families whose table is still empty serve their page script only.

#include <span>

#include "commands/command.h"

namespace commands {

std::span<const Family* const> core_families();

}  // namespace commands
