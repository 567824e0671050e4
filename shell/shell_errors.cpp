/*
 * Builds the error texts of the shell commands in one place, so that callers supply only the
 * changing parts. Most functions put a name, position or reason into a fixed sentence;
 * `compile_shell_pattern` also does work, compiling a pattern and rewording its failure through
 * `invalid_pattern`.
 */
#include "shell/shell_errors.h"

namespace shell {

// The position is printed as given. Argument matching passes a zero-based index, so the page's
// second argument is reported as position 1.
base::Error validation_failed(std::size_t position, std::string_view pattern) {
  return base::fail("Scoped command argument at position " + std::to_string(position) +
                    " was found, but failed regex validation " + std::string(pattern));
}

base::Error invalid_pattern(std::string_view pattern, std::string_view reason) {
  return base::fail("invalid regex " + std::string(pattern) + ": " + std::string(reason));
}

base::Result<base::Regex> compile_shell_pattern(std::string_view pattern) {
  auto regex = base::Regex::compile(pattern);
  // The engine's message alone would not name the pattern, so the pattern text is put in front of
  // it.
  if (!regex) return invalid_pattern(pattern, regex.message());
  return regex;
}

base::Error io_error(std::string_view system_text) {
  return base::fail("Scoped shell IO error: " + std::string(system_text));
}

// Goes through `io_error` to share its prefix: "argument" gives "Scoped shell IO error: argument
// contains a NUL character".
base::Error nul_character(std::string_view what) {
  return io_error(std::string(what) + " contains a NUL character");
}

base::Error code_loading_variable(std::string_view name) {
  return base::fail("environment variable " + std::string(name) +
                    " may not be set: it makes programs load or run other code");
}

base::Error unknown_program(std::string_view name) {
  return base::fail("unknown program " + std::string(name));
}

}  // namespace shell
