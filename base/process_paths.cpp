#include "base/process_paths.h"

#include <filesystem>
#include <system_error>

namespace base {

std::string utf8_path(const std::filesystem::path& path) {
  const auto text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

Result<std::string> current_directory() {
  std::error_code error;
  auto path = std::filesystem::current_path(error);
  if (error) return fail("failed to read current dir: " + error.message());
  return utf8_path(path);
}

}  // namespace base
