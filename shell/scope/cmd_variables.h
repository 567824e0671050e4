#pragma once
// Base-directory variables at the start of an allowed program's `cmd`: "$RESOURCE/tool" runs
// "tool" in the application's resource directory. A variable is "$" + the directory's name in
// capitals (the executable's directory is "$EXE"), and stands alone or before a separator.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "commands/path/base_directory.h"

namespace shell::scope {

struct CmdVariable {
  commands::path::BaseDirectory directory;
  std::string_view rest;  // the text after the variable, starting at its separator
};

// The variable `cmd` begins with, or nothing.
std::optional<CmdVariable> cmd_variable(std::string_view cmd);

// `cmd` with its variable replaced by the directory `resolve` gives; `cmd` as written when it
// has no variable or the directory cannot be resolved.
std::string resolve_cmd(
    const std::string& cmd,
    const std::function<base::Result<std::string>(commands::path::BaseDirectory)>& resolve);

}  // namespace shell::scope
