#pragma once
// Fatal errors: a broken invariant or a failed start-up step. The message goes to
// standard error with its source location and the process exits with status 101.

#include <source_location>
#include <string_view>

namespace base {

inline constexpr int kFatalExitStatus = 101;

[[noreturn]] void fatal(std::string_view message,
                        std::source_location where = std::source_location::current());

}  // namespace base
