// Feeds bytes to the reader of user-dirs.dirs. Every folder it reads is absolute.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "commands/path/user_dirs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& [name, folder] : commands::path::parse_user_dirs(text, "/home/ana")) {
    if (name.empty() || !folder.starts_with('/')) std::abort();
  }
  return 0;
}
