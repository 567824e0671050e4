#pragma once
// Cuts a stream of output bytes into lines, one read at a time. In the bytes of a read that are
// not cut yet, a line ends just after the first line feed; only when none is left does it end
// just after the first carriage return. The terminator stays part of the line, so a carriage
// return before a line feed of the same read stays inside its line ("a\rb\n" is one line),
// and a read that ends in a carriage return ends its line there. Bytes without a terminator
// wait for the next read; they are a line of their own when the stream ends.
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
