#pragma once
// The path commands, plugin "path", in the rules of this platform's paths
// (commands/path/lexical_path.h); none has an effect.
//   resolve_directory {directory, path?}  the base directory (commands/path/base_directory.h)
//                                         with `path` appended; below Resource every component
//                                         of `path` stays inside it ("_up_", "_root_")
//   resolve      {paths}      the current directory with each path appended, normalized
//   normalize    {path}       the lexical normal form, keeping a trailing separator
//   join         {paths}      the paths joined and normalized; "." for none
//   dirname      {path}       without its last component
//   extname      {path}       the extension of the last component, without the dot
//   basename     {path, ext?} the last component, less `ext` when it ends with it
//   is_absolute  {path}       true or false
// The page script sets the separator and delimiter constants of the page library.

#include "commands/command.h"

namespace commands {

const Family& path_family();

}  // namespace commands
