// The running executable on Linux: the kernel's link to it.
#include <filesystem>
#include <system_error>

#include "base/process_paths.h"

namespace base {

Result<std::string> executable_path() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return fail("failed to read the executable's path: " + error.message());
  return utf8_path(path);
}

}  // namespace base
