// Feeds bytes to the output line cutter in chunks whose sizes come from the first bytes. The
// lines must join back to the input and each but the last must end with its terminator. A line
// feed only ever ends a line, and a carriage return inside a line is one that a line feed of the
// same read followed, so that line ends in a line feed.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "shell/process/line_cutter.h"

namespace {

constexpr std::size_t kMaxLine = 64;
// A cut backs off to the start of a UTF-8 character, at most three bytes.
constexpr std::size_t kShortestCut = kMaxLine - 3;

std::vector<std::string> cut(std::string_view input, std::string_view sizes) {
  shell::process::LineCutter cutter(kMaxLine);
  std::vector<std::string> lines;
  std::size_t next = 0;
  while (!input.empty()) {
    const std::size_t size =
        sizes.empty() ? input.size()
                      : static_cast<unsigned char>(sizes[next++ % sizes.size()]) % 16 + 1;
    const std::string_view chunk = input.substr(0, size);
    input.remove_prefix(chunk.size());
    for (auto& line : cutter.feed(chunk)) lines.push_back(std::move(line));
  }
  for (auto& line : cutter.finish()) lines.push_back(std::move(line));
  return lines;
}

bool ends_a_line(const std::string& line) {
  return line.ends_with('\n') || line.ends_with('\r') || line.size() >= kShortestCut;
}

// The terminators inside a line (before its last byte) are as the cutting rule allows.
bool inner_terminators_allowed(const std::string& line) {
  const std::string_view inner = std::string_view(line).substr(0, line.size() - 1);
  if (inner.find('\n') != std::string_view::npos) return false;
  return inner.find('\r') == std::string_view::npos || line.ends_with('\n');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % 8;
  const std::string_view sizes = bytes.substr(0, std::min(split, bytes.size()));
  const std::string_view input = bytes.substr(sizes.size());
  const auto lines = cut(input, sizes);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) std::abort();
    if (i + 1 < lines.size() && !ends_a_line(lines[i])) std::abort();
    if (!inner_terminators_allowed(lines[i])) std::abort();
    joined += lines[i];
  }
  if (joined != input) std::abort();
  return 0;
}
