#pragma once
// The runtime discovery's view of this system: the process environment, the registry (its
// 64-bit view) and the file system.

#include "webhost/runtime_discovery.h"

namespace platform::win32 {

class SystemRuntimeSources final : public webhost::RuntimeSources {
 public:
  std::optional<std::string> environment(std::string_view name) const override;
  std::optional<std::string> registry_value(webhost::RegistryRoot root, std::string_view key,
                                            std::string_view name) const override;
  bool file_exists(std::string_view path) const override;
};

// The file name of the running program ("velmora.exe"), which per-program policies name.
std::string program_file_name();

}  // namespace platform::win32
