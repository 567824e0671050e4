#pragma once
// The bundle marker: what an installer build writes into the section ".corbndl" of the
// executable, and how the app commands read it. The section holds one BundleMarker, a pointer
// to a 3-character code and its length:
//   DEB -> "deb", RPM -> "rpm", APP -> "appimage", MSI -> "msi", NSS -> "nsis"
// Any other code, another length or no section gives null.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "base/json.h"

namespace commands {

inline constexpr const char* kBundleMarkerSection = ".corbndl";

struct BundleMarker {
  const char* code;
  std::size_t length;
};

// The installer kind the code names, or none.
std::optional<std::string_view> bundle_type_of(std::string_view code);

// The bundle type a loaded marker section gives: its name, or null.
base::Json bundle_type_of_section(std::span<const std::uint8_t> section);

// The bundle type of the running executable, reading its section now.
base::Json own_bundle_type();

}  // namespace commands
