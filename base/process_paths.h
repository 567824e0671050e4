#pragma once
// Where this process runs from: its current directory and its executable file.

#include <filesystem>
#include <string>
#include <string_view>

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

// The path that the UTF-8 text `text` names, on every platform.
std::filesystem::path path_from_utf8(std::string_view text);

}  // namespace base
