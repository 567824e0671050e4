#pragma once
// Where this process runs from: its current directory and its executable file.

#include <string>

#include "base/result.h"

namespace base {

// The current directory; fails with "failed to read current dir: " + the system's message.
Result<std::string> current_directory();

// The full path of the running executable.
Result<std::string> executable_path();

}  // namespace base
