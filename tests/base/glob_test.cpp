#include "base/glob.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const char* pattern;
  const char* text;
  bool matches;
};

void expect_cases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(base::glob_match(c.pattern, c.text), c.matches)
        << "pattern \"" << c.pattern << "\" text \"" << c.text << "\"";
  }
}

TEST(Glob, LiteralsMatchTheWholeTextCaseSensitively) {
  expect_cases({
      {"", "", true},
      {"", "a", false},
      {"main", "main", true},
      {"main", "Main", false},
      {"main", "main2", false},
      {"main", "mai", false},
      {"a/b", "a/b", true},
  });
}

TEST(Glob, StarMatchesAnyRunIncludingSlashes) {
  expect_cases({
      {"*", "", true},
      {"*", "anything/at all", true},
      {"**", "x", true},
      {"main*", "main", true},
      {"main*", "main-2", true},
      {"*-2", "main-2", true},
      {"*-2", "main-3", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "abc", true},
      {"a*b*c", "acb", false},
      {"a*b", "a/x/b", true},
      {"*a", "banana", true},  // the star must give back to let the last "a" match
      {"*ana", "banana", true},
      {"*an*a", "bananas", false},
      {"w*-*-x", "w-1-2-x", true},
  });
}

TEST(Glob, QuestionMarkIsExactlyOneCodePoint) {
  expect_cases({
      {"?", "", false},
      {"?", "a", true},
      {"?", "ab", false},
      {"w?n", "win", true},
      {"w?n", "w/n", true},
      {"?", "\xC3\xA9", true},  // é: two bytes, one code point
      {"??", "\xC3\xA9", false},
      {"?", "\xF0\x9F\x98\x80", true},  // an emoji: four bytes
      {"*??", "\xC3\xA9", false},
      {"a?c",
       "a\xE2\x82\xAC"
       "c",
       true},               // €
      {"?", "\xFF", true},  // a stray byte counts as one character
      {"??", "\xC3", false},
  });
}

TEST(Glob, BracketClasses) {
  expect_cases({
      {"[abc]", "b", true},
      {"[abc]", "d", false},
      {"[abc]", "", false},
      {"[a-z]x", "qx", true},
      {"[a-z]", "Q", false},
      {"[a-cx-z]", "y", true},
      {"[!abc]", "d", true},
      {"[!abc]", "a", false},
      {"[^abc]", "a", false},
      {"[^abc]", "/", true},
      {"[!a]", "", false},
      {"[]]", "]", true},  // "]" first is a member
      {"[!]]", "]", false},
      {"[!]]", "a", true},
      {"[a-]", "-", true},  // "-" last is a member
      {"[-a]", "-", true},
      {"[z-a]", "m", false},  // a reversed range holds nothing
      {"[\\]]", "]", true},
      {"[a\\-z]", "b", false},  // escaped "-" is no range
      {"[a\\-z]", "-", true},
      {"[\xC3\xA9]", "\xC3\xA9", true},
      {"[!\xC3\xA9]", "\xC3\xA9", false},
      {"[!\xC3\xA9]", "\xC3\xA8", true},  // è, one code point, not two bytes
      {"[\xC3\xA0-\xC3\xBF]", "\xC3\xA9", true},
      {"win[0-9]*", "win7-main", true},
  });
}

TEST(Glob, UnclosedBracketIsALiteral) {
  expect_cases({
      {"[", "[", true},
      {"[abc", "[abc", true},
      {"[abc", "a", false},
      {"a[", "a[", true},
      {"[]", "[]", true},
      {"[!", "[!", true},
      {"*[", "x[", true},
  });
}

TEST(Glob, BackslashEscapesTheNextCharacter) {
  expect_cases({
      {"\\*", "*", true},
      {"\\*", "x", false},
      {"\\?", "?", true},
      {"\\?", "a", false},
      {"\\[a]", "[a]", true},
      {"\\[a]", "a", false},
      {"\\\\", "\\", true},
      {"a\\b", "ab", true},
      {"a\\", "a\\", true},  // a trailing backslash stands for itself
      {"*\\*", "abc*", true},
      {"*\\*", "abc", false},
  });
}

TEST(Glob, ManyStarsDoNotBlowUp) {
  // Exponential backtracking would take years on this; the last-star method is quadratic.
  const std::string text(2000, 'a');
  const std::string pattern = std::string(40, '*').replace(1, 0, "a*a*a*a*a*a*a*a*a*a*") + "b";
  EXPECT_FALSE(base::glob_match(pattern, text));
  EXPECT_TRUE(base::glob_match(pattern.substr(0, pattern.size() - 1), text));
}

}  // namespace
