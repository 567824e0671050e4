#include "commands/path/windows_prefix.h"

#include <algorithm>
#include <array>

#include "base/ascii.h"

namespace commands::path {

namespace {

constexpr std::size_t kMaxNameUnits = 255;
constexpr std::string_view kForbiddenNameChars = "<>:\"/\\|?*";
constexpr std::array<std::string_view, 22> kReservedNames = {
    "AUX",  "NUL",  "PRN",  "CON",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9",
};

bool slash(char c) {
  return c == '\\' || c == '/';
}

// `path` after `word` when it starts with it; "\" in `word` also matches "/" when `any_slash`.
std::optional<std::string_view> strip(std::string_view path, std::string_view word,
                                      bool any_slash) {
  if (path.size() < word.size()) return std::nullopt;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const bool same = word[i] == '\\' && any_slash ? slash(path[i]) : path[i] == word[i];
    if (!same) return std::nullopt;
  }
  return path.substr(word.size());
}

// The text up to the next separator ("\" only in a verbatim path), and what follows it.
std::pair<std::string_view, std::string_view> next_component(std::string_view path, bool verbatim) {
  const auto end = verbatim ? path.find('\\') : path.find_first_of("\\/");
  if (end == std::string_view::npos) return {path, {}};
  return {path.substr(0, end), path.substr(end + 1)};
}

bool is_drive(std::string_view path) {
  return path.size() >= 2 && base::ascii::is_alpha(static_cast<unsigned char>(path[0])) &&
         path[1] == ':';
}

// A drive and nothing after it but a separator.
bool is_exact_drive(std::string_view path) {
  return is_drive(path) && (path.size() == 2 || slash(path[2]));
}

// Server and share of a network prefix, as its length after the leading characters.
std::size_t share_length(std::string_view server, std::string_view share) {
  return server.size() + (share.empty() ? 0 : 1 + share.size());
}

std::optional<ParsedPrefix> parse_verbatim(std::string_view rest) {
  if (auto unc = strip(rest, "UNC\\", true)) {
    auto [server, after] = next_component(*unc, true);
    auto share = next_component(after, true).first;
    return ParsedPrefix{PrefixKind::VerbatimUnc, 8 + share_length(server, share)};
  }
  if (is_exact_drive(rest)) return ParsedPrefix{PrefixKind::VerbatimDisk, 6};
  return ParsedPrefix{PrefixKind::Verbatim, 4 + next_component(rest, true).first.size()};
}

std::size_t utf16_units(std::string_view text) {
  std::size_t units = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++units;  // a lead byte starts a code point
    if (c >= 0xF0) ++units;           // beyond the basic plane: a surrogate pair
  }
  return units;
}

}  // namespace

std::optional<ParsedPrefix> parse_windows_prefix(std::string_view path) {
  auto rest = strip(path, "\\\\", true);
  if (!rest) {
    if (is_drive(path)) return ParsedPrefix{PrefixKind::Disk, 2};
    return std::nullopt;
  }
  // The meaning of a verbatim path changes with its separator: only "\\?\" starts one.
  if (auto verbatim = strip(path, "\\\\?\\", false)) return parse_verbatim(*verbatim);
  if (auto device = strip(*rest, ".\\", true)) {
    return ParsedPrefix{PrefixKind::DeviceNs, 4 + next_component(*device, false).first.size()};
  }
  auto [server, after] = next_component(*rest, false);
  auto share = next_component(after, false).first;
  if (server.empty() || share.empty()) return std::nullopt;
  return ParsedPrefix{PrefixKind::Unc, 2 + share_length(server, share)};
}

bool is_verbatim(PrefixKind kind) {
  return kind == PrefixKind::Verbatim || kind == PrefixKind::VerbatimUnc ||
         kind == PrefixKind::VerbatimDisk;
}

bool is_reserved_device_name(std::string_view name) {
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  return std::any_of(kReservedNames.begin(), kReservedNames.end(), [stem](std::string_view word) {
    return base::ascii::equals_ignoring_case(stem, word);
  });
}

bool is_ordinary_file_name(std::string_view name) {
  if (name.empty() || utf16_units(name) > kMaxNameUnits) return false;
  const bool forbidden = std::any_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 32 ||
           kForbiddenNameChars.find(c) != std::string_view::npos;
  });
  return !forbidden && name.back() != ' ' && name.back() != '.';
}

}  // namespace commands::path
