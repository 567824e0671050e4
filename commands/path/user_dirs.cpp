#include "commands/path/user_dirs.h"

#include <optional>

namespace commands::path {

namespace {

constexpr std::string_view kHome = "$HOME";
constexpr std::string_view kBlank = " \t\r";

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

// The text between the quotes of `quoted`, with backslash escapes taken; none when the
// quotes are missing or text follows the closing one.
std::optional<std::string> unquote(std::string_view quoted) {
  if (quoted.size() < 2 || quoted.front() != '"') return std::nullopt;
  std::string value;
  for (std::size_t i = 1; i < quoted.size(); ++i) {
    const char c = quoted[i];
    if (c == '"') {
      if (i + 1 != quoted.size()) return std::nullopt;
      return value;
    }
    if (c == '\\' && i + 1 < quoted.size()) ++i;
    value += quoted[i];
  }
  return std::nullopt;  // no closing quote
}

// The folder a value names: "$HOME" or "$HOME/..." below `home`, or an absolute path.
std::optional<std::string> folder_of(std::string_view value, std::string_view home) {
  if (value.starts_with(kHome)) {
    const auto rest = value.substr(kHome.size());
    if (!rest.empty() && rest.front() != '/') return std::nullopt;
    return std::string(home).append(rest);
  }
  if (value.starts_with('/')) return std::string(value);
  return std::nullopt;
}

}  // namespace

std::map<std::string, std::string> parse_user_dirs(std::string_view text, std::string_view home) {
  std::map<std::string, std::string> folders;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const auto line = trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const auto name = trim(line.substr(0, equals));
    const auto value = unquote(trim(line.substr(equals + 1)));
    if (name.empty() || !value) continue;
    if (auto folder = folder_of(*value, home)) folders[std::string(name)] = std::move(*folder);
  }
  return folders;
}

}  // namespace commands::path
