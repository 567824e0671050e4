#include "base/process_paths.h"

#include <filesystem>
#include <system_error>

namespace base {

Result<std::string> current_directory() {
  std::error_code error;
  auto path = std::filesystem::current_path(error);
  if (error) return fail("failed to read current dir: " + error.message());
  return path.string();
}

Result<std::string> executable_path() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return fail("failed to read the executable's path: " + error.message());
  return path.string();
}

}  // namespace base
