#pragma once
// Fatal errors: a broken invariant or a failed start-up step. The message goes to
// standard error with its source location and the process exits with status 101.

#include <string_view>

namespace base {

inline constexpr int kFatalExitStatus = 101;

// The file and line default to the caller's (std::source_location is not available to
// every compiler the project builds with).
[[noreturn]] void fatal(std::string_view message, const char* file = __builtin_FILE(),
                        int line = __builtin_LINE());

}  // namespace base
