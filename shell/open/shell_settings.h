#pragma once
// The shell facility's settings: the configuration's plugin entry "shell", a record with one
// field, "open", which decides what the open command may hand to the system:
//   entry absent or null, "open" absent, null or true   the default pattern
//   "open": false                                        nothing: every open is refused
//   "open": a string S                                   S matched whole (validator_pattern.h)
// Any other JSON type for the entry or for "open" makes the configuration invalid. Keys
// other than "open" are ignored.

#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "shell/validator_pattern.h"

namespace shell {

// Addresses that begin with "mailto:", "tel:", "http://" or "https://", then at least one
// word character, then at least one more character of any kind.
inline constexpr std::string_view kDefaultOpenPattern =
    R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

struct ShellSettings {
  // The open validator's pattern; empty when opening is switched off. The default is searched
  // for as written.
  std::optional<ValidatorText> open_pattern = ValidatorText{std::string(kDefaultOpenPattern), true};

  bool operator==(const ShellSettings&) const = default;
};

// Reads the plugin entry; null for an absent entry. A wrong type fails with
// "plugins > shell: " or "plugins > shell > open: " and the decoding error.
base::Result<ShellSettings> read_shell_settings(const base::Json* entry);

}  // namespace shell
