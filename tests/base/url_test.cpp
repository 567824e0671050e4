/*
 * Runs the URL parser, the domain converter and the percent coder against web-platform-tests
 * tables and hand-written cases. The three conformance tests share one path: load_wpt yields a
 * JSON array, every object in it that applies opens a case in a CaseLog, the parsed URL is
 * compared with the expected strings, and finish_case closes the case. Mismatches collect in the
 * log, and one expectation after the loop decides the result, so a single run covers the whole
 * table. The hand-written tests compare with gtest directly, and a failed ASSERT there ends the
 * test at that case.
 */
#include "base/url.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/percent_encode.h"
#include "tests/support/case_log.h"

namespace {

// Conformance data from web-platform-tests (see tests/data/wpt/README.md).
base::Json load_wpt(const std::string& name) {
  std::string path = std::string(VELMORA_TEST_DATA) + "/wpt/" + name;
  // Binary mode keeps the bytes as they are on disk, without newline translation on platforms that
  // do it.
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  base::Result<base::Json> json = base::parse_json(text.str());
  // A file that could not be opened leaves its stream in a failed state, so it is caught here
  // together with bad JSON and a top level that is not an array. ADD_FAILURE marks the test as
  // failed but does not return, and ASSERT macros cannot be used in a function that returns a
  // value. The empty array then lets the caller's loop run zero times.
  if (!file || !json || !json->is_array()) {
    ADD_FAILURE() << "cannot read " << path;
    return base::Json::array();
  }
  return *std::move(json);
}

using testsupport::CaseLog;

using Getter = std::string (*)(const base::Url&);

// Ties a key of the test data to the getter that must produce its value. The key also labels the
// mismatch in the log.
struct Field {
  const char* key;
  Getter get;
};

// Lambdas without captures convert to the plain function pointer Getter, but only if their return
// type is exactly std::string. A getter returning another string type would need an explicit
// conversion here.
const Field kFields[] = {
    {"href", [](const base::Url& u) { return u.href(); }},
    {"protocol", [](const base::Url& u) { return u.protocol(); }},
    {"username", [](const base::Url& u) { return u.username(); }},
    {"password", [](const base::Url& u) { return u.password(); }},
    {"host", [](const base::Url& u) { return u.host(); }},
    {"hostname", [](const base::Url& u) { return u.hostname(); }},
    {"port", [](const base::Url& u) { return u.port(); }},
    {"pathname", [](const base::Url& u) { return u.pathname(); }},
    {"search", [](const base::Url& u) { return u.search(); }},
    {"hash", [](const base::Url& u) { return u.hash(); }},
    {"origin", [](const base::Url& u) { return u.origin(); }},
};

// Parses one data case's input against its base (the base may be null); a base that does not
// parse makes the case a failure, as the URL constructor throws for it.
base::Result<base::Url> parse_case(const base::Json& test) {
  const std::string input = test["input"].get<std::string>();
  if (test["base"].is_null()) return base::parse_url(input);
  return base::parse_url(input, test["base"].get<std::string>());
}

// Every href the parser writes must read back as itself.
void check_reparse(CaseLog& log, const base::Url& url) {
  // No base is passed, because a serialized URL is absolute and must parse on its own.
  base::Result<base::Url> again = base::parse_url(url.href());
  if (!again) {
    log.fail("href \"" + url.href() + "\" does not parse again: " + again.message());
  } else {
    log.check("href after a second parse", url.href(), again->href());
  }
}

TEST(UrlConformance, UrlTestData) {
  CaseLog log;
  for (const base::Json& test : load_wpt("urltestdata.json")) {
    if (!test.is_object()) continue;  // comments
    log.start("input \"" + test["input"].get<std::string>() + "\" base " + test["base"].dump());
    base::Result<base::Url> url = parse_case(test);
    // Cases that should parse carry no failure key, so a missing key counts as false.
    if (test.value("failure", false)) {
      if (url) log.fail("parsed as \"" + url->href() + "\", expected failure");
    } else if (!url) {
      log.fail("failed: " + url.message());
    } else {
      for (const Field& field : kFields) {
        // A case need not list every field. One that is absent from the data is not compared,
        // rather than being taken as empty.
        if (test.contains(field.key)) {
          log.check(field.key, test[field.key].get<std::string>(), field.get(*url));
        }
      }
      check_reparse(log, *url);
    }
    log.finish_case();
  }
  // The report is printed on success too; the expectation below repeats it only on failure.
  std::cout << log.report("urltestdata.json");
  EXPECT_TRUE(log.clean()) << log.report("urltestdata.json");
}

// Each input is a host of "https://" + input + "/x"; a null output means the URL fails.
TEST(UrlConformance, ToAscii) {
  CaseLog log;
  for (const base::Json& test : load_wpt("toascii.json")) {
    if (!test.is_object()) continue;
    const std::string input = test["input"].get<std::string>();
    log.start("input \"" + input + "\"");
    base::Result<base::Url> url = base::parse_url("https://" + input + "/x");
    if (test["output"].is_null()) {
      if (url) log.fail("parsed as \"" + url->href() + "\", expected failure");
    } else if (!url) {
      log.fail("failed: " + url.message());
    } else {
      const std::string output = test["output"].get<std::string>();
      // With no port in the URL, host and hostname must be the same string.
      log.check("host", output, url->host());
      log.check("hostname", output, url->hostname());
      // Shows that the input stayed within the host. An input such as "a?b" would end the host
      // early and leave the pathname "/" instead of "/x".
      log.check("pathname", "/x", url->pathname());
      log.check("href", "https://" + output + "/x", url->href());
    }
    log.finish_case();
  }
  std::cout << log.report("toascii.json");
  EXPECT_TRUE(log.clean()) << log.report("toascii.json");
}

// The parser encodes queries as UTF-8 only, so only the "utf-8" expectations apply; the
// fragment is UTF-8 whatever the document's encoding.
TEST(UrlConformance, PercentEncoding) {
  CaseLog log;
  for (const base::Json& test : load_wpt("percent-encoding.json")) {
    // The type is tested first, since comment entries are plain strings and have no "output" to
    // look up.
    if (!test.is_object() || !test["output"].contains("utf-8")) continue;
    const std::string input = test["input"].get<std::string>();
    const std::string output = test["output"]["utf-8"].get<std::string>();
    log.start("input \"" + input + "\"");
    // The same input is placed in the query and again in the fragment, so one parse tests both
    // encoders.
    base::Result<base::Url> url =
        base::parse_url(("https://doesnotmatter.invalid/?" + input + "#").append(input));
    if (!url) {
      log.fail("failed: " + url.message());
    } else {
      // One expected string serves both parts, which works only for characters that both treat
      // alike. An apostrophe, for example, is encoded in the query of an https URL but not in its
      // fragment.
      log.check("search", "?" + output, url->search());
      log.check("hash", "#" + output, url->hash());
    }
    log.finish_case();
  }
  std::cout << log.report("percent-encoding.json");
  EXPECT_TRUE(log.clean()) << log.report("percent-encoding.json");
}

TEST(Url, ReplacesIllFormedUtf8AsADecoderWould) {
  struct Case {
    std::string input;
    std::string pathname;
  };
  // Each error becomes U+FFFD, whose UTF-8 bytes appear as %EF%BF%BD. In the overlong case,
  // reading C0 AF as "/" would give "a/..", which collapses to "/"; the expected path keeps the
  // dots as ordinary text. The last case is well-formed and is only encoded. When adding cases,
  // note that a \x escape also swallows any hex digits that follow it.
  const Case cases[] = {
      {"https://x/\xFF", "/%EF%BF%BD"},
      // A truncated four-byte sequence is one maximal subpart: one replacement.
      {"https://x/\xF0\x9F\x98!", "/%EF%BF%BD!"},
      // A surrogate encoded in UTF-8 is three separate errors.
      {"https://x/\xED\xA0\x80", "/%EF%BF%BD%EF%BF%BD%EF%BF%BD"},
      // Overlong "/" must not act as a path separator.
      {"https://x/a\xC0\xAF..", "/a%EF%BF%BD%EF%BF%BD.."},
      {"https://x/\xC3\xA9", "/%C3%A9"},
  };
  for (const Case& c : cases) {
    base::Result<base::Url> url = base::parse_url(c.input);
    ASSERT_TRUE(url.ok()) << c.input << ": " << url.message();
    EXPECT_EQ(url->pathname(), c.pathname) << c.input;
  }
  EXPECT_FALSE(base::parse_url("https://\xFF/").ok()) << "U+FFFD is not a valid domain";
}

// ICU here knows Unicode 15.0; domains follow the later IDNA mappings all the same.
TEST(Url, DomainsFollowCurrentIdnaMappings) {
  struct Case {
    std::string domain;
    std::string same_as;
  };
  const Case cases[] = {
      {"\u10A0.ge", "\u2D00.ge"},      // Georgian capital letters map to small letters
      {"a\u3164b.kr", "ab.kr"},        // Hangul filler is ignored
      {"a\U0001D173b.com", "ab.com"},  // musical formatting marks are ignored
      {"\u2132.com", "\u214E.com"},    // turned capital F maps to its small letter
  };
  for (const Case& c : cases) {
    // Both spellings go through the same conversion, so the table needs no hand-written Punycode.
    base::Result<std::string> updated = base::domain_to_ascii(c.domain);
    base::Result<std::string> expected = base::domain_to_ascii(c.same_as);
    ASSERT_TRUE(updated.ok()) << c.domain << ": " << updated.message();
    ASSERT_TRUE(expected.ok()) << c.same_as;
    EXPECT_EQ(*updated, *expected) << c.domain;
  }
}

TEST(Url, FailuresNameTheirReason) {
  struct Case {
    std::string input;
    std::string base;
    std::string message;
  };
  // The prefix tells whether the input or the base was at fault: "no base" is itself parsed
  // without a base and fails as relative. Port 65536 is one past the largest, and the long run of
  // nines exceeds even 64 bits, so a plain accumulating integer would wrap before a late range
  // check.
  const Case cases[] = {
      {"a/b", "", "invalid URL: relative URL without a base"},
      {"a/b", "mailto:x", "invalid URL: relative URL against a base with an opaque path"},
      {"http://user@/", "", "invalid URL: missing host"},
      {"http://h:65536/", "", "invalid URL: port out of range"},
      {"http://h:9999999999999999999999/", "", "invalid URL: port out of range"},
      {"http://h:8x/", "", "invalid URL: invalid port"},
      {"http://[::1/", "", "invalid URL: unclosed IPv6 address"},
      {"http://a<b/", "", "invalid URL: forbidden code point in domain"},
      {"http://1.2.3.256/", "", "invalid URL: IPv4 address part out of range"},
      {"http://1.2.3.4.5/", "", "invalid URL: IPv4 address with more than four parts"},
      {"a", "no base", "invalid base URL: relative URL without a base"},
  };
  for (const Case& c : cases) {
    // An empty base string in the table selects the call without a base.
    base::Result<base::Url> url =
        c.base.empty() ? base::parse_url(c.input) : base::parse_url(c.input, c.base);
    ASSERT_FALSE(url.ok()) << c.input;
    EXPECT_EQ(url.message(), c.message) << c.input;
  }
}

TEST(Url, ReportsSpecialnessOpaquePathsAndPorts) {
  base::Result<base::Url> http = base::parse_url("HTTP://Example.COM:8080/a/./b/../c?q#f");
  ASSERT_TRUE(http.ok());
  EXPECT_TRUE(http->is_special());
  EXPECT_FALSE(http->has_opaque_path());
  EXPECT_EQ(http->port_number(), 8080);
  // "." disappears and ".." removes the "b" before it, so a/./b/../c leaves a and c.
  EXPECT_EQ(http->path_segments(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(http->origin(), "http://example.com:8080");

  base::Result<base::Url> mail = base::parse_url("mailto:someone@example.com");
  ASSERT_TRUE(mail.ok());
  EXPECT_FALSE(mail->is_special());
  EXPECT_TRUE(mail->has_opaque_path());
  EXPECT_FALSE(mail->host_record().has_value());
  EXPECT_EQ(mail->origin(), "null");

  base::Result<base::Url> default_port = base::parse_url("https://h:443/");
  ASSERT_TRUE(default_port.ok());
  // 443 is the default for https, so the parser drops it: the port reads as absent, not as 443,
  // and href omits it.
  EXPECT_EQ(default_port->port_number(), std::nullopt);
  EXPECT_EQ(default_port->href(), "https://h/");
}

TEST(PercentEncode, SetsAndDecoding) {
  using base::PercentEncodeSet;
  struct Case {
    PercentEncodeSet set;
    bool space_as_plus;
    std::string expected;
  };
  const std::string input = "a b+c/~'!%\x7F\xC3\xA9";
  // Each row encodes more than the one before: first only controls and non-ASCII bytes, then the
  // space, then "/", then "+" and "%", and last "~", "'" and "!".
  const Case cases[] = {
      {PercentEncodeSet::kC0Control, false, "a b+c/~'!%%7F%C3%A9"},
      {PercentEncodeSet::kPath, false, "a%20b+c/~'!%%7F%C3%A9"},
      {PercentEncodeSet::kUserinfo, false, "a%20b+c%2F~'!%%7F%C3%A9"},
      {PercentEncodeSet::kComponent, false, "a%20b%2Bc%2F~'!%25%7F%C3%A9"},
      {PercentEncodeSet::kFormUrlencoded, true, "a+b%2Bc%2F%7E%27%21%25%7F%C3%A9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base::percent_encode(input, c.set, c.space_as_plus), c.expected);
    // Decoding leaves "+" alone, so the form row comes back with "+" where the space was. In the
    // first three rows "%" is not encoded, and "%%7F" must decode as a literal "%" followed by
    // byte 7F.
    EXPECT_EQ(base::percent_decode(c.expected), c.space_as_plus ? "a+b+c/~'!%\x7F\xC3\xA9" : input);
  }
  // A "%" without two hex digits after it is kept as text.
  EXPECT_EQ(base::percent_decode("%41%zz%4%"), "A%zz%4%");
}

}  // namespace
