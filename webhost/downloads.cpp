#include "webhost/downloads.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <utility>

#include "base/ascii.h"
#include "base/percent_encode.h"
#include "base/process_paths.h"
#include "webhost/user_folders.h"

namespace webhost {

namespace {

namespace fs = std::filesystem;

// Code points a file name must not hold: C0 controls, DEL and the C1 controls, and the
// bidirectional marks, embeddings, overrides and isolates.
constexpr std::pair<char32_t, char32_t> kControlRanges[] = {
    {0x0000, 0x001F}, {0x007F, 0x009F}, {0x061C, 0x061C},
    {0x200E, 0x200F}, {0x202A, 0x202E}, {0x2066, 0x2069},
};

bool is_control(char32_t code_point) {
  return std::any_of(std::begin(kControlRanges), std::end(kControlRanges), [&](const auto& range) {
    return code_point >= range.first && code_point <= range.second;
  });
}

// The length of the UTF-8 sequence that starts with `lead`, in valid UTF-8.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

char32_t decode(std::string_view sequence) {
  static constexpr unsigned char kLeadMask[] = {0x7F, 0x1F, 0x0F, 0x07};
  char32_t code_point = static_cast<unsigned char>(sequence[0]) & kLeadMask[sequence.size() - 1];
  for (std::size_t i = 1; i < sequence.size(); ++i) {
    code_point = (code_point << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
  }
  return code_point;
}

std::string_view last_component(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// `text` (made valid UTF-8 first) with every control character replaced by "_".
std::string without_controls(std::string_view text) {
  const std::string valid = base::replace_invalid_utf8(text);
  std::string out;
  for (std::size_t at = 0; at < valid.size();) {
    const std::size_t length = sequence_length(static_cast<unsigned char>(valid[at]));
    const std::string_view sequence = std::string_view(valid).substr(at, length);
    if (is_control(decode(sequence))) {
      out += '_';
    } else {
      out += sequence;
    }
    at += length;
  }
  return out;
}

// A name split before its extension: the text from its last dot, unless that is its first
// character or the text is longer than an extension.
struct SplitName {
  std::string_view stem;
  std::string_view extension;
};

SplitName split_extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || name.size() - dot > kMaxExtensionBytes) {
    return {name, {}};
  }
  return {name.substr(0, dot), name.substr(dot)};
}

bool is_continuation_byte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// `text` cut to at most `bytes` bytes at the start of a character.
std::string_view utf8_prefix(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  while (bytes > 0 && is_continuation_byte(text[bytes])) --bytes;
  return text.substr(0, bytes);
}

// The stem, then `tag`, then the extension, the stem shortened so that the whole fits in
// kMaxFileNameBytes.
std::string fitted_name(const SplitName& name, std::string_view tag) {
  const std::size_t room = kMaxFileNameBytes - tag.size() - name.extension.size();
  std::string fitted(utf8_prefix(name.stem, room));
  fitted += tag;
  fitted += name.extension;
  return fitted;
}

// Content-Disposition parameters: name "=" ( token / quoted-string ), separated by ";".
// Each reader consumes what it recognises from the front of `rest`.

void skip_spaces(std::string_view& rest) {
  rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t")));
}

std::string take_quoted(std::string_view& rest) {
  std::string value;
  rest.remove_prefix(1);
  while (!rest.empty() && rest.front() != '"') {
    if (rest.front() == '\\' && rest.size() > 1) rest.remove_prefix(1);
    value += rest.front();
    rest.remove_prefix(1);
  }
  if (!rest.empty()) rest.remove_prefix(1);
  return value;
}

std::string take_value(std::string_view& rest) {
  if (rest.starts_with('"')) return take_quoted(rest);
  const std::string_view token = rest.substr(0, rest.find(';'));
  rest.remove_prefix(token.size());
  return std::string(token.substr(0, token.find_last_not_of(" \t") + 1));
}

// The name of the extended form "UTF-8'language'percent-encoded", or nothing in another
// character set.
std::optional<std::string> extended_value(std::string_view value) {
  const std::size_t charset_end = value.find('\'');
  const std::size_t language_end =
      charset_end == std::string_view::npos ? charset_end : value.find('\'', charset_end + 1);
  if (language_end == std::string_view::npos ||
      !base::ascii::equals_ignoring_case(value.substr(0, charset_end), "UTF-8")) {
    return std::nullopt;
  }
  return base::percent_decode(value.substr(language_end + 1));
}

}  // namespace

std::string download_file_name(std::string_view suggested) {
  std::string name = without_controls(last_component(suggested));
  name.erase(0, name.find_first_not_of('.'));
  if (name.empty()) return std::string(kDefaultDownloadName);
  return fitted_name(split_extension(name), "");
}

std::optional<std::string> disposition_file_name(std::string_view header) {
  std::optional<std::string> plain;
  std::optional<std::string> extended;
  std::string_view rest = header.substr(std::min(header.size(), header.find(';')));
  while (!rest.empty()) {
    rest.remove_prefix(1);  // the ";"
    skip_spaces(rest);
    const std::size_t equals = rest.find_first_of("=;");
    const std::string_view name = rest.substr(0, equals);
    if (equals == std::string_view::npos || rest[equals] == ';') {
      rest.remove_prefix(std::min(rest.size(), equals));
      continue;
    }
    rest.remove_prefix(equals + 1);
    skip_spaces(rest);
    const std::string value = take_value(rest);
    rest.remove_prefix(std::min(rest.size(), rest.find(';')));
    const std::string_view trimmed = name.substr(0, name.find_last_not_of(" \t") + 1);
    if (base::ascii::equals_ignoring_case(trimmed, "filename*")) {
      extended = extended_value(value);
    } else if (base::ascii::equals_ignoring_case(trimmed, "filename")) {
      plain = value;
    }
  }
  return extended ? extended : plain;
}

std::string download_folder(std::string_view user_folder, std::string_view home) {
  return *webhost::user_folder(kDownloadFolderKey, user_folder, home);
}

std::string free_download_path(std::string_view folder, std::string_view name,
                               const std::function<bool(const std::string&)>& taken) {
  // Paths are built from UTF-8 and read back as UTF-8: the narrow form of a path is the ANSI
  // code page on Windows, which would garble other names.
  const fs::path file = base::path_from_utf8(name);
  const fs::path directory = base::path_from_utf8(folder);
  std::string candidate = base::utf8_path(directory / file);
  for (int n = 2; taken(candidate); ++n) {
    const std::string numbered = fitted_name(split_extension(name), " (" + std::to_string(n) + ")");
    candidate = base::utf8_path(directory / base::path_from_utf8(numbered));
  }
  return candidate;
}

}  // namespace webhost
