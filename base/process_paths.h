#pragma once
// Where this process runs from: its current directory and its executable file.

#include <filesystem>
#include <string>

#include "base/result.h"

namespace base {

// The current directory; fails with "failed to read current dir: " + the system's message.
Result<std::string> current_directory();

// The full path of the running executable (one unit per platform: process_paths_linux.cpp,
// process_paths_win32.cpp).
Result<std::string> executable_path();

// `path` as UTF-8 text on every platform (the native narrow form on Windows is the ANSI code
// page, which cannot hold every name).
std::string utf8_path(const std::filesystem::path& path);

}  // namespace base
