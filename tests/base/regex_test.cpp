/*
 * Pins down what the regular expression wrapper matches and how it reports a pattern it refuses.
 * Each case compiles its own pattern, then either searches one subject or compares the error text.
 * A search gives a plain yes or no, so invalid UTF-8 and an exhausted match limit both come out as
 * no match.
 */
#include "base/regex.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

TEST(Regex, SearchFollowsThePerlLikeMeaning) {
  struct Case {
    const char* pattern;
    std::string subject;
    bool matches;
    const char* why;
  };
  // In the last case the nested repeats can split forty "a" in 2^39 ways, and with no "b" to find,
  // each split fails. The engine's limit ends the search long before all are tried.
  const Case cases[] = {
      {"b", "abc", true, "searched for, not anchored"},
      {"^b", "abc", false, "^ anchors at the start"},
      {"^abc$", "abc", true, "anchored at both ends"},
      {"^abc$", "abc\n", false, "$ is the very end, not before a final line feed"},
      {"^abc$", "abcd", false, "nothing may follow"},
      {"^a.c$", "a\nc", false, ". is no line feed"},
      {"^a.c$", "a\rc", true, ". is a carriage return"},
      {"^a.c$",
       "a\xc3\xa9"
       "c",
       true, ". is one character, not one byte"},
      {"^\\w+$",
       "stra\xc3\x9f"
       "e",
       true, "\\w takes Unicode letters"},
      {"^\\w$", "\xd9\xa3", true, "\\w takes Unicode decimal digits"},
      {"^\\w$", "_", true, "\\w takes connector punctuation"},
      {"^\\w$", "-", false, "\\w is no dash"},
      {"^abc$", "ABC", false, "case-sensitive"},
      {"^.*$", "\xff", false, "a subject that is not UTF-8 matches nothing"},
      {"^(a+)+b$", std::string(40, 'a'), false, "giving up at the engine's limits is no match"},
  };
  for (const auto& c : cases) {
    auto regex = Regex::compile(c.pattern);
    ASSERT_TRUE(regex.ok()) << c.pattern << ": " << regex.message();
    EXPECT_EQ(regex->search(c.subject), c.matches)
        << c.pattern << " on " << c.subject << ": " << c.why;
  }
}

TEST(Regex, RefusedPatternsNameTheReasonAndWhere) {
  struct Case {
    const char* pattern;
    const char* message;
  };
  // Offsets count from 0 and show where compiling stopped. "^(ab$" has five characters, so 5 is
  // its end, while 3 in the last case is just past "\\C".
  const Case cases[] = {
      {"^(ab$", "missing closing parenthesis at offset 5"},
      {"^[a$", "missing terminating ] for character class at offset 4"},
      {"^\\C$", "using \\C is disabled by the application at offset 3"},
  };
  for (const auto& c : cases) {
    auto regex = Regex::compile(c.pattern);
    ASSERT_FALSE(regex.ok()) << c.pattern;
    EXPECT_EQ(regex.message(), c.message) << c.pattern;
  }
}

}  // namespace
}  // namespace base
