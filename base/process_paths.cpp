/*
 * Builds paths from UTF-8 text and reports the current directory without throwing filesystem
 * errors.
 */
#include "base/process_paths.h"

#include <filesystem>
#include <system_error>

namespace base {

std::filesystem::path path_from_utf8(std::string_view text) {
  // The char8_t string tells the constructor the text is UTF-8.
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

Result<std::string> current_directory() {
  std::error_code error;
  auto path = std::filesystem::current_path(error);
  if (error) return fail("failed to read current dir: " + error.message());
  return path_text(path);
}

}  // namespace base
