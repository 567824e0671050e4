/*
 * Holds unterminated output in pending_ and hands out a line once its end is seen. feed joins the
 * held bytes with the new chunk, and what stays unterminated goes through cut_long_line until it
 * is shorter than max_line_. finish empties pending_ as the last line.
 */
#include "shell/process/line_cutter.h"

namespace shell::process {

namespace {

bool is_continuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The longest a UTF-8 character runs past the byte it starts at.
constexpr std::size_t kMaxContinuations = 3;

}  // namespace

std::vector<std::string> LineCutter::feed(std::string_view chunk) {
  std::vector<std::string> lines;
  std::size_t line_feed = chunk.find('\n');
  while (!chunk.empty()) {
    const std::size_t end = line_feed != std::string_view::npos ? line_feed : chunk.find('\r');
    if (end == std::string_view::npos) break;
    pending_.append(chunk.substr(0, end + 1));
    lines.push_back(std::move(pending_));
    pending_.clear();
    chunk.remove_prefix(end + 1);
    // Once no line feed is left, carriage returns end lines: "a\rb\nc\rd" gives "a\rb\n" and
    // "c\r", and "d" stays pending.
    if (line_feed != std::string_view::npos) line_feed = chunk.find('\n');
  }
  pending_.append(chunk);
  cut_long_line(lines);
  return lines;
}

std::vector<std::string> LineCutter::finish() {
  std::vector<std::string> lines;
  if (!pending_.empty()) lines.push_back(std::move(pending_));
  pending_.clear();
  return lines;
}

void LineCutter::cut_long_line(std::vector<std::string>& lines) {
  while (pending_.size() >= max_line_) {
    const std::size_t cut = long_line_cut();
    lines.emplace_back(pending_, 0, cut);
    pending_.erase(0, cut);
  }
}

std::size_t LineCutter::long_line_cut() const {
  std::size_t cut = max_line_;
  // Stops stepping back at 1, since a cut of 0 would erase nothing and cut_long_line would never
  // end.
  for (std::size_t back = 0; back < kMaxContinuations && cut > 1; ++back) {
    if (!is_continuation(pending_[cut])) return cut;
    --cut;
  }
  return is_continuation(pending_[cut]) ? max_line_ : cut;
}

}  // namespace shell::process
