#pragma once
// Semantic versions (semver 2.0.0): parsing, printing and precedence.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace base {

struct Version {
  uint64_t major = 0;
  uint64_t minor = 0;
  uint64_t patch = 0;
  std::vector<std::string> pre;  // pre-release identifiers, without the "-" and dots
  std::string build;             // build metadata, without the "+"; empty when absent

  // The canonical text, e.g. "1.2.3-rc.1+build.5".
  std::string to_string() const;

  // Precedence order: build metadata is ignored, so versions that differ only in it are
  // equivalent (but not ==).
  std::weak_ordering operator<=>(const Version& other) const;
  bool operator==(const Version& other) const = default;
};

// Parses "MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD]"; the error names the first fault found.
Result<Version> parse_version(std::string_view text);

}  // namespace base
