#pragma once
// The texts with which shell commands fail. A failed shell command answers the page with one
// JSON string, the error's message text, and nothing else.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/regex.h"
#include "base/result.h"

namespace shell {

// The pattern text a validation failure names when the open command is switched off.
inline constexpr std::string_view kNoValidatorPattern = "corvane^";

// "Scoped command argument at position N was found, but failed regex validation PATTERN".
base::Error validation_failed(std::size_t position, std::string_view pattern);

// "invalid regex " + pattern + ": " + the compiler's reason.
base::Error invalid_pattern(std::string_view pattern, std::string_view reason);

// Compiles a pattern of the shell settings or of a grant's scope; one that does not compile
// fails with "invalid regex " + pattern + ": " + the compiler's reason.
base::Result<base::Regex> compile_shell_pattern(std::string_view pattern);

// "Scoped shell IO error: " followed by the system's text.
base::Error io_error(std::string_view system_text);

// "Scoped shell IO error: " + what + " contains a NUL character": no system call carries a NUL,
// so the text would reach the system cut short.
base::Error nul_character(std::string_view what);

// "environment variable NAME may not be set: it makes programs load or run other code".
base::Error code_loading_variable(std::string_view name);

// "unknown program " followed by the name exactly as the page sent it.
base::Error unknown_program(std::string_view name);

}  // namespace shell
