#pragma once
// Where this process runs from: its current directory and its executable file, and the two
// ways a path becomes text.

#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace base {

// The current directory as text (path_text); fails with "failed to read current dir: " + the
// system's message.
Result<std::string> current_directory();

// The full path of the running executable, exact (utf8_path), so that it can name the file
// again. One unit per platform: process_paths_linux.cpp, process_paths_win32.cpp.
Result<std::string> executable_path();

// `path` in the form path_from_utf8 reads back: on POSIX its bytes as they are, which need not
// be UTF-8; on Windows its UTF-16 as UTF-8 (the native narrow form there is the ANSI code page,
// which cannot hold every name), an unpaired surrogate written as U+FFFD.
std::string utf8_path(const std::filesystem::path& path);

// `path` as text that is always valid UTF-8, for answers and messages: every ill-formed
// sequence of the system's form (bytes that are not UTF-8, unpaired UTF-16 surrogates) becomes
// U+FFFD. Never throws; not for naming the file again.
std::string path_text(const std::filesystem::path& path);

// The path that the UTF-8 text `text` names, on every platform.
std::filesystem::path path_from_utf8(std::string_view text);

}  // namespace base
