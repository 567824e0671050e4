/*
 * Parses version text into numbers and identifiers, writes it back and orders versions. Parsing
 * cuts off the build part, then the pre-release part, checks core, pre-release and build in that
 * order and stops at the first error, which parse_version wraps with the quoted input. Ordering
 * compares the three numbers, then the pre-release identifiers, and relies on parsing having
 * refused leading zeros in numeric ones. Build text takes no part in it.
 */
#include "base/semver.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <tuple>

#include "base/ascii.h"

namespace base {
namespace {

constexpr std::array<const char*, 3> kCoreNames = {"major", "minor", "patch"};

bool is_digits(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return ascii::is_digit(static_cast<unsigned char>(c)); });
}

bool is_identifier_char(char c) {
  return ascii::is_alnum(static_cast<unsigned char>(c)) || c == '-';
}

// Yields at least one part and keeps empty ones, so that callers can report them: "" gives one
// empty part and "1..2" gives three. The parts are views into the argument and must not outlive
// its text.
std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    size_t dot = s.find('.', start);
    parts.push_back(s.substr(start, dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

std::string quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// A numeric part: digits only, no leading zero, fits in 64 bits.
Result<uint64_t> parse_number(std::string_view digits, const std::string& what) {
  if (digits.empty()) return fail(what + " is empty");
  if (!is_digits(digits)) return fail(what + " " + quoted(digits) + " is not a number");
  // A lone "0" is allowed; "01" is not.
  if (digits.size() > 1 && digits[0] == '0') {
    return fail(what + " " + quoted(digits) + " has a leading zero");
  }
  uint64_t value = 0;
  // The text is known to be all digits, so overflow is the one failure left: 18446744073709551615
  // fits, one more does not.
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc::result_out_of_range) {
    return fail(what + " " + quoted(digits) + " does not fit in 64 bits");
  }
  return value;
}

Status parse_core(std::string_view core, Version& version) {
  auto parts = split_dots(core);
  // This also keeps the indexes into the names and fields below in range.
  if (parts.size() > kCoreNames.size()) return fail("more than three numeric parts");
  uint64_t* fields[] = {&version.major, &version.minor, &version.patch};
  for (size_t i = 0; i < parts.size(); ++i) {
    auto number = parse_number(parts[i], std::string(kCoreNames[i]) + " version");
    if (!number) return number.error();
    *fields[i] = *number;
  }
  // The parts present are checked first, so the count indexes the first absent name: "1.2" has two
  // parts and reports the patch version.
  if (parts.size() < kCoreNames.size()) {
    return fail(std::string("missing ") + kCoreNames[parts.size()] + " version");
  }
  return {};
}

struct IdentifierKind {
  const char* name;
  bool numbers_without_leading_zero;
};
constexpr IdentifierKind kPreRelease = {"pre-release", true};
// Build identifiers are never compared as numbers, so "1.0.0+007" passes while "1.0.0-007" fails.
constexpr IdentifierKind kBuild = {"build", false};

// Checks dot-separated identifiers: non-empty, made of [0-9A-Za-z-].
Status check_identifiers(const std::vector<std::string_view>& ids, IdentifierKind kind) {
  const std::string name = kind.name;
  for (std::string_view id : ids) {
    if (id.empty()) return fail("empty " + name + " identifier");
    if (!std::all_of(id.begin(), id.end(), is_identifier_char)) {
      return fail("invalid character in " + name + " identifier " + quoted(id));
    }
    if (kind.numbers_without_leading_zero && is_digits(id) && id.size() > 1 && id[0] == '0') {
      return fail(name + " identifier " + quoted(id) + " has a leading zero");
    }
  }
  return {};
}

// On failure the version may be partly filled; parse_version then drops it.
Status parse_version_into(std::string_view text, Version& version) {
  // The plus is looked for first because build text may hold hyphens: "1.0.0+a-b" has no
  // pre-release part. A second plus stays in the build text and is refused there as an invalid
  // character.
  size_t plus = text.find('+');
  std::string_view before_build = text.substr(0, plus);
  // Only the first hyphen separates, so "1.0.0-x-y" has the single identifier "x-y".
  size_t dash = before_build.find('-');
  if (auto status = parse_core(before_build.substr(0, dash), version); !status) return status;
  if (dash != std::string_view::npos) {
    auto ids = split_dots(before_build.substr(dash + 1));
    if (auto status = check_identifiers(ids, kPreRelease); !status) return status;
    version.pre.assign(ids.begin(), ids.end());
  }
  if (plus != std::string_view::npos) {
    version.build = text.substr(plus + 1);
    if (auto status = check_identifiers(split_dots(version.build), kBuild); !status) {
      return status;
    }
  }
  return {};
}

// Pre-release identifier order: numbers numerically, below alphanumeric ones, which
// compare by ASCII.
std::weak_ordering compare_identifier(const std::string& a, const std::string& b) {
  bool a_number = is_digits(a);
  bool b_number = is_digits(b);
  if (a_number != b_number)
    return a_number ? std::weak_ordering::less : std::weak_ordering::greater;
  // Numbers have no leading zeros, so the longer one is larger.
  if (a_number && a.size() != b.size()) return a.size() <=> b.size();
  // Numbers reaching this line have equal length, so text order is numeric order. Nothing is
  // converted, so a number too large for 64 bits still compares correctly.
  return a.compare(b) <=> 0;
}

// The sizes are compared the other way round when a list is empty: for none against two, 2 <=> 0
// makes the first greater, and two empty lists are equal.
std::weak_ordering compare_pre(const std::vector<std::string>& a,
                               const std::vector<std::string>& b) {
  // A version without pre-release identifiers ranks above any that has them.
  if (a.empty() || b.empty()) return b.size() <=> a.size();
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (auto order = compare_identifier(a[i], b[i]); order != 0) return order;
  }
  // With all shared identifiers equal, the shorter list is lower: "alpha" comes before "alpha.1".
  return a.size() <=> b.size();
}

}  // namespace

std::string Version::to_string() const {
  std::string text =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  // The identifiers "rc" and "1" become "-rc.1".
  for (size_t i = 0; i < pre.size(); ++i) text += (i == 0 ? "-" : ".") + pre[i];
  if (!build.empty()) text += "+" + build;
  return text;
}

// The order is weak because versions that differ only in build text are equivalent here without
// being identical.
std::weak_ordering Version::operator<=>(const Version& other) const {
  if (auto order =
          std::tie(major, minor, patch) <=> std::tie(other.major, other.minor, other.patch);
      order != 0) {
    return order;
  }
  return compare_pre(pre, other.pre);
}

Result<Version> parse_version(std::string_view text) {
  Version version;
  if (auto status = parse_version_into(text, version); !status) {
    return fail("invalid version " + quoted(text) + ": " + status.message());
  }
  return version;
}

}  // namespace base
