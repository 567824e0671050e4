// The running executable on Linux, the kernel's link to it; paths are bytes here.
#include <filesystem>
#include <system_error>

#include "base/percent_encode.h"
#include "base/process_paths.h"

namespace base {

std::string utf8_path(const std::filesystem::path& path) {
  return path.native();
}

std::string path_text(const std::filesystem::path& path) {
  return replace_invalid_utf8(path.native());
}

Result<std::string> executable_path() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return fail("failed to read the executable's path: " + error.message());
  return utf8_path(path);
}

}  // namespace base
