#pragma once
// Cuts a stream of output bytes into lines. A line ends with its terminator, which stays part
// of it: a line feed, a carriage return followed by a line feed, or a carriage return followed
// by anything else. The bytes after the last terminator are a line of their own when the stream
// ends. The lines do not depend on how the stream was split into chunks: a carriage return at
// the end of a chunk waits for the next byte to tell whether a line feed belongs to it.
//
// The unterminated rest is cut once it reaches kMaxLineBytes (at the start of a UTF-8 character
// when one begins within the last few bytes), so that a program that never ends a line cannot
// make the host hold its whole output; a line is never longer than that plus one read.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace shell::process {

inline constexpr std::size_t kMaxLineBytes = 1 << 20;

class LineCutter {
 public:
  explicit LineCutter(std::size_t max_line = kMaxLineBytes) : max_line_(max_line) {}

  // Appends `chunk` and returns the lines it completes, in order.
  std::vector<std::string> feed(std::string_view chunk);
  // The stream ended: the unterminated rest, if any, as the last line.
  std::vector<std::string> finish();

 private:
  void cut_long_line(std::vector<std::string>& lines);
  // Where a line of at least max_line_ bytes is cut.
  std::size_t long_line_cut() const;

  std::size_t max_line_;
  std::string pending_;
};

}  // namespace shell::process
