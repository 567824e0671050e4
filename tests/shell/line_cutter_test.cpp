/*
 * Feeds text to a LineCutter in chunks and compares the lines it hands back. The helper cut() runs
 * the chunks through feed() in order and then calls finish(), which gives up the unterminated
 * rest. Text with line feeds must come out the same however it is split, so that test tries every
 * split. Carriage returns depend on where one read ends, so their cases spell out the reads.
 */
#include "shell/process/line_cutter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell::process {
namespace {

using Lines = std::vector<std::string>;

Lines cut(const std::vector<std::string>& chunks, std::size_t max_line = kMaxLineBytes) {
  LineCutter cutter(max_line);
  Lines lines;
  for (const std::string& chunk : chunks) {
    for (auto& line : cutter.feed(chunk)) lines.push_back(std::move(line));
  }
  for (auto& line : cutter.finish()) lines.push_back(std::move(line));
  return lines;
}

// Every way of splitting `text` into two or three chunks.
std::vector<std::vector<std::string>> splits(const std::string& text) {
  // The unsplit text comes first, then each pair i <= j. Equal or outer positions give empty
  // chunks, so feed() also meets empty input. A text of 4 bytes makes 1 + 15 = 16 splits, the
  // empty text 2.
  std::vector<std::vector<std::string>> all{{text}};
  for (std::size_t i = 0; i <= text.size(); ++i) {
    for (std::size_t j = i; j <= text.size(); ++j) {
      all.push_back({text.substr(0, i), text.substr(i, j - i), text.substr(j)});
    }
  }
  return all;
}

TEST(LineCutter, LineFeedLinesKeepTheirTerminatorWhateverTheChunks) {
  const struct {
    std::string text;
    Lines lines;
    const char* why;
  } cases[] = {
      {"a\nb\n", {"a\n", "b\n"}, "LF lines, nothing after the last"},
      {"a\nb", {"a\n", "b"}, "the rest is the last line"},
      {"\n\n", {"\n", "\n"}, "empty lines"},
      {"", {}, "no output, no line"},
      {"no terminator", {"no terminator"}, "a partial last line"},
  };
  for (const auto& c : cases) {
    for (const auto& chunks : splits(c.text)) {
      std::string shown;
      for (const auto& chunk : chunks) shown += "[" + chunk + "]";
      EXPECT_EQ(cut(chunks), c.lines) << c.why << ": " << shown;
    }
  }
}

// The split helper is of no use here, because the outcome changes with the read boundaries:
// "a\r\nb" in one read gives two lines, but "a\r" and then "\nb" gives three.
TEST(LineCutter, ACarriageReturnEndsALineOnlyWhenTheReadHoldsNoLineFeedAfterIt) {
  const struct {
    std::vector<std::string> reads;
    Lines lines;
    const char* why;
  } cases[] = {
      {{"a\rb\nc"}, {"a\rb\n", "c"}, "a lone CR before an LF of the same read stays inside"},
      {{"a\r\nb"}, {"a\r\n", "b"}, "CRLF ends one line"},
      {{"a\rb\r"}, {"a\r", "b\r"}, "without an LF each CR ends a line, also the last byte"},
      {{"a\r\rb"}, {"a\r", "\r", "b"}, "two CRs without an LF are two lines"},
      {{"a\nb\rc"}, {"a\n", "b\r", "c"}, "a CR after the read's last LF ends a line"},
      {{"a\r", "b\n"}, {"a\r", "b\n"}, "the LF of a later read does not hold back a CR"},
      {{"a\r", "\nb"}, {"a\r", "\n", "b"}, "a read that ends in CR ends its line there"},
      {{"x", "y\rz\n"}, {"xy\rz\n"}, "a line runs on from the read before"},
  };
  for (const auto& c : cases) EXPECT_EQ(cut(c.reads), c.lines) << c.why;
}

TEST(LineCutter, AnOverlongLineIsCutAtACharacterStart) {
  // "€" is three bytes; a cut after 4 bytes would fall inside the second one.
  EXPECT_EQ(cut({"\xE2\x82\xAC\xE2\x82\xAC", "\n"}, 4), (Lines{"\xE2\x82\xAC", "\xE2\x82\xAC\n"}));
  // The limit is reached twice inside one chunk, and finish() delivers the remaining two bytes.
  EXPECT_EQ(cut({"abcdefghij"}, 4), (Lines{"abcd", "efgh", "ij"}));
  // The limit counts bytes held over from earlier chunks: "ab" and "cd" fill it together, and
  // "ef\n" starts afresh.
  EXPECT_EQ(cut({"ab", "cd", "ef\n"}, 4), (Lines{"abcd", "ef\n"}));
}

}  // namespace
}  // namespace shell::process
