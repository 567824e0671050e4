// The running executable on Windows, the file of the process's own module; paths are UTF-16
// here.
#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "base/process_paths.h"
#include "base/windows_text.h"

namespace base {

// UTF-8 holds every UTF-16 name but one with an unpaired surrogate, which no conversion keeps;
// the system's own conversion replaces it, and so does this one.
std::string utf8_path(const std::filesystem::path& path) {
  return utf8_text(path.native());
}

std::string path_text(const std::filesystem::path& path) {
  return utf8_path(path);
}

Result<std::string> executable_path() {
  // The path can pass MAX_PATH; the buffer grows until the name fits.
  std::wstring buffer(MAX_PATH, L'\0');
  while (true) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      const auto error = std::error_code(static_cast<int>(GetLastError()), std::system_category());
      return fail("failed to read the executable's path: " + error.message());
    }
    if (length < buffer.size()) {
      buffer.resize(length);
      return utf8_path(std::filesystem::path(buffer));
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace base
