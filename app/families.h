#pragma once
// The command families every application serves, in the order their plugins are registered:
// the shell facility, then the core families. The builder registers them first
// (app/builder.h) and the permission catalogue is derived from their tables
// (app/catalogue.h); families whose table is still empty serve their page script only.

#include <span>

#include "commands/command.h"

namespace app {

std::span<const commands::Family* const> served_families();

}  // namespace app
