/*
 * Checks version parsing, printing and ordering against the semantic versioning rules. Valid texts
 * are split into parts and must print back unchanged, and invalid ones must name the first fault.
 * The ordering tests build versions through a short helper and compare them pair by pair, then
 * show that build metadata counts for equality but not for order.
 */
#include "base/semver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Semver, ParsesValidVersionsIntoPartsAndPrintsThemBack) {
  struct Case {
    std::string text;
    uint64_t major, minor, patch;
    std::vector<std::string> pre;
    std::string build;
  };
  const Case cases[] = {
      {"0.0.0", 0, 0, 0, {}, ""},
      {"1.2.3", 1, 2, 3, {}, ""},
      {"10.20.30", 10, 20, 30, {}, ""},
      {"1.0.0-alpha", 1, 0, 0, {"alpha"}, ""},
      {"1.0.0-alpha.1", 1, 0, 0, {"alpha", "1"}, ""},
      {"1.0.0-0.3.7", 1, 0, 0, {"0", "3", "7"}, ""},
      {"1.0.0-x.7.z.92", 1, 0, 0, {"x", "7", "z", "92"}, ""},
      {"1.0.0-x-y--z", 1, 0, 0, {"x-y--z"}, ""},
      {"1.0.0-0a.01b", 1, 0, 0, {"0a", "01b"}, ""},  // leading zeros are fine when not numeric
      {"1.0.0+20130313144700", 1, 0, 0, {}, "20130313144700"},
      {"1.0.0-beta+exp.sha.5114f85", 1, 0, 0, {"beta"}, "exp.sha.5114f85"},
      {"1.0.0+001.-", 1, 0, 0, {}, "001.-"},  // build identifiers may have leading zeros
      {"1.0.0-rc-1+b-2", 1, 0, 0, {"rc-1"}, "b-2"},
      {"18446744073709551615.0.0", UINT64_MAX, 0, 0, {}, ""},
  };
  for (const Case& c : cases) {
    auto version = base::parse_version(c.text);
    ASSERT_TRUE(version.ok()) << c.text << ": " << version.message();
    EXPECT_EQ(version->major, c.major) << c.text;
    EXPECT_EQ(version->minor, c.minor) << c.text;
    EXPECT_EQ(version->patch, c.patch) << c.text;
    EXPECT_EQ(version->pre, c.pre) << c.text;
    EXPECT_EQ(version->build, c.build) << c.text;
    // Printing must restore the input exactly, including the dots between identifiers and the "-"
    // and "+" before each part.
    EXPECT_EQ(version->to_string(), c.text);
  }
}

TEST(Semver, RefusesInvalidVersionsWithTheFault) {
  struct Case {
    std::string text;
    std::string reason;
  };
  // The expected reasons also fix how the text is cut up. The first "+" starts the build part, so
  // "a+b" is one faulty build identifier, and "1.2.3-+b" has an empty pre-release. "1.2.3x" has no
  // "-", so the whole "3x" counts as the patch. 18446744073709551616 is 2^64, one more than 64
  // bits hold.
  const Case cases[] = {
      {"", "major version is empty"},
      {"1", "missing minor version"},
      {"1.2", "missing patch version"},
      {"1.2.3.4", "more than three numeric parts"},
      {"1..3", "minor version is empty"},
      {"1.2.", "patch version is empty"},
      {"v1.2.3", "major version \"v1\" is not a number"},
      {"1.2.3x", "patch version \"3x\" is not a number"},
      {" 1.2.3", "major version \" 1\" is not a number"},
      {"01.2.3", "major version \"01\" has a leading zero"},
      {"1.02.3", "minor version \"02\" has a leading zero"},
      {"1.2.00", "patch version \"00\" has a leading zero"},
      {"18446744073709551616.0.0",
       "major version \"18446744073709551616\" does not fit in 64 bits"},
      {"1.2.3-", "empty pre-release identifier"},
      {"1.2.3-a..b", "empty pre-release identifier"},
      {"1.2.3-a.", "empty pre-release identifier"},
      {"1.2.3-01", "pre-release identifier \"01\" has a leading zero"},
      {"1.2.3-a_b", "invalid character in pre-release identifier \"a_b\""},
      {"1.2.3-\xC3\xA9", "invalid character in pre-release identifier \"\xC3\xA9\""},
      {"1.2.3+", "empty build identifier"},
      {"1.2.3+a..b", "empty build identifier"},
      {"1.2.3+a+b", "invalid character in build identifier \"a+b\""},
      {"1.2.3-+b", "empty pre-release identifier"},
  };
  for (const Case& c : cases) {
    auto version = base::parse_version(c.text);
    ASSERT_FALSE(version.ok()) << c.text;
    EXPECT_EQ(version.message(), "invalid version \"" + c.text + "\": " + c.reason);
  }
}

// Uses EXPECT because a fatal assertion cannot be used in a function that returns a value. A bad
// text is reported and gives a default version.
base::Version v(const char* text) {
  auto version = base::parse_version(text);
  EXPECT_TRUE(version.ok()) << text << ": " << version.message();
  return version.ok() ? *version : base::Version{};
}

TEST(Semver, PrecedenceFollowsTheChain) {
  // Strictly ascending, so new entries must go in their sorted place. Numeric identifiers compare
  // as numbers (2 before 10) and come before words, a shorter list comes before its own extension,
  // and a pre-release comes before its release. The two long numbers do not fit in 64 bits and
  // would sort the other way as text.
  const char* chain[] = {
      "0.9.99",
      "1.0.0-0",
      "1.0.0-2",
      "1.0.0-10",
      "1.0.0-alpha",
      "1.0.0-alpha.1",
      "1.0.0-alpha.beta",
      "1.0.0-beta",
      "1.0.0-beta.2",
      "1.0.0-beta.11",
      "1.0.0-rc.1",
      "1.0.0",
      "1.0.1",
      "1.1.0",
      "1.10.0",
      "2.0.0-99999999999999999999999",
      "2.0.0-100000000000000000000000",
      "2.0.0",
  };
  for (size_t i = 0; i < std::size(chain); ++i) {
    for (size_t j = 0; j < std::size(chain); ++j) {
      // As the chain ascends, the order of the indexes is the expected order of the versions. Each
      // pair is tried both ways, and each entry against itself.
      auto expected = i <=> j;
      EXPECT_TRUE((v(chain[i]) <=> v(chain[j])) == expected) << chain[i] << " vs " << chain[j];
    }
  }
}

TEST(Semver, BuildMetadataDoesNotAffectPrecedence) {
  const base::Version a = v("1.0.0-rc.1+build.1");
  const base::Version b = v("1.0.0-rc.1+build.2");
  EXPECT_TRUE(std::is_eq(a <=> b));
  EXPECT_FALSE(a < b || b < a);
  EXPECT_NE(a, b);  // equivalent in order, but different versions
  EXPECT_EQ(a, v("1.0.0-rc.1+build.1"));
  // The patch number decides, although the build texts alone would sort the other way.
  EXPECT_LT(v("1.0.0+zzz"), v("1.0.1+aaa"));
}

}  // namespace
