// Our Windows command-line quoting and parsing against the system's own parser,
// CommandLineToArgvW, under the real Windows API.
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/windows_command_line.h"
#include "base/windows_text.h"

namespace base {
namespace {

// The arguments after the program name, as the system splits `command_line`.
std::vector<std::string> system_split(const std::string& command_line) {
  int count = 0;
  // The system reads the first token by its own program-name rules, so a command line given here
  // must begin with a program name.
  LPWSTR* argv = CommandLineToArgvW(wide_text(command_line).c_str(), &count);
  std::vector<std::string> args;
  // Index 0 is the program name and is skipped; a null argv, the parser's failure, gives an empty
  // list.
  for (int i = 1; argv != nullptr && i < count; ++i) args.push_back(utf8_text(argv[i]));
  // The pointer array and its strings are one allocation, so this single call releases both, and
  // only after the arguments have been converted.
  LocalFree(argv);
  return args;
}

TEST(WindowsCommandLine, QuotedArgumentsComeBackThroughTheSystemParser) {
  using Args = std::vector<std::string>;
  struct Case {
    Args args;
    const char* why;
  };
  // A quote inside an argument needs the backslashes before it doubled and one more added: in
  // a\\"b the two backslashes become five, which the parser reads as two backslashes and a literal
  // quote.
  const std::vector<Case> cases = {
      {{"plain", "two words", "tab\there"}, "spaces and tabs need quotes"},
      {{""}, "an empty argument survives as a pair of quotes"},
      {{"", "", "x"}, "several empty arguments keep their places"},
      {{"say \"hi\""}, "quotes inside an argument"},
      {{"\""}, "a lone quote"},
      {{"\"\""}, "two quotes"},
      {{"C:\\Program Files\\"}, "a trailing backslash in a quoted argument"},
      {{"C:\\dir\\"}, "a trailing backslash without spaces"},
      {{"a\\\\\"b"}, "backslashes before a quote"},
      {{"a\\\\b c"}, "backslashes not before a quote stay as they are"},
      {{"\\\\server\\share"}, "a network path"},
      {{"\\\"", "\\\\\\\""}, "quotes after odd and even runs of backslashes"},
      {{"caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"}, "text beyond ASCII"},
      {{"--flag=a b", "-x", "--"}, "option-like arguments"},
      {{"^&|<>%PATH%"}, "shell metacharacters are no business of this parser"},
  };
  for (const auto& c : cases) {
    // The program path has a space, so it must be quoted too; unquoted, the system would end the
    // name at C:\Program and return the rest as an extra argument.
    const auto line = windows_command_line("C:\\Program Files\\app\\prog.exe", c.args);
    ASSERT_TRUE(line) << c.why;
    EXPECT_EQ(system_split(*line), c.args) << c.why << "\n  line: " << *line;
    EXPECT_EQ(split_windows_arguments(*line), c.args) << c.why << "\n  line: " << *line;
  }
}

// Command lines that other programs write: our parser must read them as the system does.
TEST(WindowsCommandLine, OurParserAgreesWithTheSystemOnForeignLines) {
  struct Case {
    const char* line;
    const char* why;
  };
  // With three backslashes and a quote, the first two give one backslash and the third escapes the
  // quote, so a\\\"b is read as a\"b.
  const std::vector<Case> cases = {
      {"prog a b  c", "runs of spaces separate once"},
      {"prog \"a b\" c", "a quoted part"},
      {"prog a\"b c\"d", "quotes in the middle of an argument"},
      {"prog \\\"a", "an escaped quote"},
      {"prog a\\\\\\\"b", "three backslashes and a quote"},
      {"prog a\\\\\"b c\"", "two backslashes and a quote that opens a quoted part"},
      {"prog \"a", "an unclosed quote runs to the end"},
      {"prog \"\"", "an empty quoted argument"},
      {"prog a\\b\\\\c", "backslashes elsewhere are literal"},
      {"prog\ta\tb", "tabs separate too"},
      {"prog a ", "a trailing space adds nothing"},
  };
  for (const auto& c : cases) {
    // No expected list is written down: the system's answer is the expectation. Both functions
    // take the whole line and leave out the program name.
    EXPECT_EQ(split_windows_arguments(c.line), system_split(c.line)) << c.why << ": " << c.line;
  }
}

}  // namespace
}  // namespace base
