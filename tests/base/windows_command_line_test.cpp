/*
 * Checks the quoting of Windows command-line arguments against the splitter that reads them back.
 * Single arguments are compared with their exact quoted form and then split again, a whole line
 * makes the same round trip, and the splitter is finally run alone on hand-written lines.
 */
#include "base/windows_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace base {
namespace {

TEST(WindowsCommandLine, EachArgumentIsQuotedSoTheChildsParserGetsItBack) {
  const struct {
    std::string argument;
    std::string quoted;
    const char* why;
  } cases[] = {
      {"plain", "plain", "nothing to quote"},
      {"", "\"\"", "an empty argument must still be one"},
      {"two words", "\"two words\"", "a space"},
      {"tab\there", "\"tab\there\"", "a tab"},
      {"line\nbreak", "\"line\nbreak\"", "a newline"},
      {"say \"hi\"", "\"say \\\"hi\\\"\"", "quotes are escaped"},
      {"C:\\path\\", "C:\\path\\", "backslashes without quotes stay as they are"},
      {"C:\\my path\\", "\"C:\\my path\\\\\"",
       "trailing backslashes double before the closing quote"},
      {"a\\\"b", "\"a\\\\\\\"b\"", "backslashes before a quote double, plus one for the quote"},
      {"\\\\server\\share", "\\\\server\\share", "a network path"},
      {"%PATH%", "%PATH%", "no shell runs: nothing is expanded"},
  };
  for (const auto& c : cases) {
    auto quoted = quote_windows_argument(c.argument);
    ASSERT_TRUE(quoted.ok()) << c.why;
    EXPECT_EQ(*quoted, c.quoted) << c.why;
    // The splitter leaves out the program name, so "p.exe " fills that place. Comparing with a
    // one-element vector also proves that an empty argument is not lost.
    EXPECT_EQ(split_windows_arguments("p.exe " + *quoted), std::vector<std::string>{c.argument})
        << c.why << ": the parser gives the argument back";
  }
}

TEST(WindowsCommandLine, AWholeLineSplitsBackIntoItsArguments) {
  const std::vector<std::string> args = {"", "a b", "\"", "\\", "x\\\"y", "end\\"};
  auto line = windows_command_line("C:\\Program Files\\tool.exe", args);
  ASSERT_TRUE(line.ok());
  EXPECT_TRUE(line->starts_with("\"C:\\Program Files\\tool.exe\" "));
  EXPECT_EQ(split_windows_arguments(*line), args);
  // The explicit length 3 keeps the NUL and the "b"; built from the literal alone, the string
  // would end after "a".
  EXPECT_EQ(windows_command_line("tool", {std::string("a\0b", 3)}).message(), kNulInArgument);
}

TEST(WindowsCommandLine, TheParserFollowsTheSystemsRules) {
  // In a\\\"b the first two backslashes give one and the third escapes the quote. In a\\"b c" the
  // pair gives one backslash and the quote opens, which keeps the space.
  const struct {
    std::string line;
    std::vector<std::string> args;
  } cases[] = {
      {R"(p a  b)", {"a", "b"}},     {R"(p "a b" c)", {"a b", "c"}}, {R"(p a\\\"b)", {"a\\\"b"}},
      {R"(p a\\"b c")", {"a\\b c"}}, {R"(p "a""b")", {"a\"b"}},      {R"("C:\x y\p.exe" z)", {"z"}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_windows_arguments(c.line), c.args) << c.line;
}

}  // namespace
}  // namespace base
