#include "shell/shell_errors.h"

namespace shell {

base::Error validation_failed(std::size_t position, std::string_view pattern) {
  return base::fail("Scoped command argument at position " + std::to_string(position) +
                    " was found, but failed regex validation " + std::string(pattern));
}

base::Result<base::Regex> compile_shell_pattern(std::string_view pattern) {
  auto regex = base::Regex::compile(pattern);
  if (!regex) return base::fail("invalid regex " + std::string(pattern) + ": " + regex.message());
  return regex;
}

base::Error io_error(std::string_view system_text) {
  return base::fail("Scoped shell IO error: " + std::string(system_text));
}

base::Error unknown_program(std::string_view name) {
  return base::fail("unknown program " + std::string(name));
}

}  // namespace shell
