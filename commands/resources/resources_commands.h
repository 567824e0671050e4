#pragma once
// The resource commands, plugin "resources":
//   close  {rid}  takes the object out of the first table that holds the id (the calling web
//                 view's, its window's, the application's) and closes it; answers null, or
//                 "The resource id N is invalid." when no table holds it

#include "commands/command.h"

namespace commands {

const Family& resources_family();

}  // namespace commands
