#include "webhost/downloads.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <utility>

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

}  // namespace

std::string download_file_name(std::string_view suggested) {
  std::string name = without_controls(last_component(suggested));
  name.erase(0, name.find_first_not_of('.'));
  return name.empty() ? std::string(kDefaultDownloadName) : name;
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
    const std::string numbered = base::utf8_path(file.stem()) + " (" + std::to_string(n) + ")" +
                                 base::utf8_path(file.extension());
    candidate = base::utf8_path(directory / base::path_from_utf8(numbered));
  }
  return candidate;
}

}  // namespace webhost
