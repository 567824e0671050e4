/*
 * Finds which installer kind the running executable was bundled as: own_bundle_type gets the
 * section from the loaded image, bundle_type_of_section checks its size and copies the marker out,
 * and bundle_type_of maps the code to a name, with null as the answer when a step fails.
 */
#include "commands/app/bundle_marker.h"

#include <array>
#include <cstring>
#include <utility>

#include "base/own_section.h"

namespace commands {

namespace {

constexpr std::size_t kCodeLength = 3;

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kBundleTypes = {{
    {"DEB", "deb"},
    {"RPM", "rpm"},
    {"APP", "appimage"},
    {"MSI", "msi"},
    {"NSS", "nsis"},
}};

}  // namespace

std::optional<std::string_view> bundle_type_of(std::string_view code) {
  for (const auto& [marker, name] : kBundleTypes) {
    if (marker == code) return name;
  }
  return std::nullopt;
}

base::Json bundle_type_of_section(std::span<const std::uint8_t> section) {
  BundleMarker marker{};
  if (section.size() != sizeof marker) return nullptr;
  // Copied out because a span of bytes promises no alignment for a BundleMarker.
  std::memcpy(&marker, section.data(), sizeof marker);
  // Only a code of the right length is read through its pointer.
  if (marker.code == nullptr || marker.length != kCodeLength) return nullptr;
  auto name = bundle_type_of(std::string_view(marker.code, marker.length));
  if (!name) return nullptr;
  return base::Json(std::string(*name));
}

base::Json own_bundle_type() {
  auto section = base::own_loaded_section(kBundleMarkerSection);
  if (!section) return nullptr;
  return bundle_type_of_section(*section);
}

}  // namespace commands
