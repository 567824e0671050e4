/*
 * Checks URL patterns in three ways: against the web platform's shared conformance data, against
 * hand-written URLs as an access check would use them, and at the level of the regular expressions
 * beneath. For the shared data, each JSON entry is turned into constructor arguments, the
 * pattern's component strings are compared, and then its match results. Differences go to a case
 * log, so one failing entry does not stop the others. The remaining tests use tables, and cover
 * thread use, backtracking limits and error texts as well.
 */
#include "base/url_pattern.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/json.h"
#include "base/url_pattern_regex.h"
#include "tests/support/case_log.h"

namespace {

using base::Json;
using base::UrlPattern;
using base::UrlPatternInit;
using base::UrlPatternInput;
using base::UrlPatternResult;

// --- Conformance data ----------------------------------------------------------------------

// The data holds lone UTF-16 surrogates ("\ud83d "), which a browser turns into U+FFFD when the
// string reaches the API; the JSON reader refuses them, so they become "\ufffd" first.
std::string replace_lone_surrogate_escapes(const std::string& text) {
  auto surrogate_at = [&](size_t pos, unsigned low, unsigned high) {
    if (pos + 6 > text.size() || text[pos] != '\\' || text[pos + 1] != 'u') return false;
    const unsigned value = std::stoul(text.substr(pos + 2, 4), nullptr, 16);
    return value >= low && value <= high;
  };
  std::string out;
  for (size_t pos = 0; pos < text.size();) {
    if (text[pos] != '\\') {
      out += text[pos++];
      continue;
    }
    if (surrogate_at(pos, 0xD800, 0xDBFF) && surrogate_at(pos + 6, 0xDC00, 0xDFFF)) {
      out += text.substr(pos, 12);
      pos += 12;
    } else if (surrogate_at(pos, 0xD800, 0xDFFF)) {
      out += "\\ufffd";
      pos += 6;
    } else {
      out += text.substr(pos, 2);
      pos += 2;
    }
  }
  return out;
}

Json load_url_pattern_data() {
  const std::string path = std::string(VELMORA_TEST_DATA) + "/wpt/urlpatterntestdata.json";
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  base::Result<Json> json = base::parse_json(replace_lone_surrogate_escapes(text.str()));
  // A missing file, a syntax error and a top level that is no array all end here. The failure is
  // recorded before the empty array is returned, so a run without cases cannot pass.
  if (!file || !json || !json->is_array()) {
    ADD_FAILURE() << "cannot read " << path;
    return Json::array();
  }
  return std::move(json).value();
}

// The arrays in `result_component` and `init_member` are indexed by position in this list, so the
// order must stay the same in all three.
constexpr const char* kComponents[] = {"protocol", "username", "password", "hostname",
                                       "port",     "pathname", "search",   "hash"};

// Looks the getter up by name. The function returns a reference, so the empty text for an unknown
// name has to be static.
const std::string& pattern_component(const UrlPattern& pattern, std::string_view name) {
  using Getter = const std::string& (UrlPattern::*)() const;
  static const std::pair<std::string_view, Getter> kGetters[] = {
      {"protocol", &UrlPattern::protocol}, {"username", &UrlPattern::username},
      {"password", &UrlPattern::password}, {"hostname", &UrlPattern::hostname},
      {"port", &UrlPattern::port},         {"pathname", &UrlPattern::pathname},
      {"search", &UrlPattern::search},     {"hash", &UrlPattern::hash}};
  for (const auto& [key, getter] : kGetters) {
    if (key == name) return (pattern.*getter)();
  }
  static const std::string kNone;
  return kNone;
}

const base::UrlPatternComponentResult& result_component(const UrlPatternResult& result,
                                                        std::string_view name) {
  // Same order as `kComponents`. An unknown name falls back to the protocol, but the caller takes
  // its names from that list.
  const base::UrlPatternComponentResult* all[] = {
      &result.protocol, &result.username, &result.password, &result.hostname,
      &result.port,     &result.pathname, &result.search,   &result.hash};
  for (size_t i = 0; i < std::size(kComponents); ++i) {
    if (name == kComponents[i]) return *all[i];
  }
  return result.protocol;
}

// Returns a pointer into `init`, valid only as long as `init` is. The base URL is matched apart
// because it is no component, and null means the key is unknown.
std::optional<std::string>* init_member(UrlPatternInit& init, std::string_view key) {
  std::optional<std::string>* members[] = {&init.protocol, &init.username, &init.password,
                                           &init.hostname, &init.port,     &init.pathname,
                                           &init.search,   &init.hash};
  for (size_t i = 0; i < std::size(kComponents); ++i) {
    if (key == kComponents[i]) return members[i];
  }
  return key == "baseURL" ? &init.base_url : nullptr;
}

// A dictionary argument; members the API does not know (such as "ignoreCase") are ignored, as
// a browser ignores them.
UrlPatternInit to_init(const Json& object) {
  UrlPatternInit init;
  for (const auto& [key, value] : object.items()) {
    if (std::optional<std::string>* member = init_member(init, key)) {
      *member = value.get<std::string>();
    }
  }
  return init;
}

UrlPatternInput to_input(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  return to_init(value);
}

// The constructor's arguments: (input, baseURL?, options?) or (input, options).
base::Result<UrlPattern> construct(const Json& args) {
  // Without arguments the pattern is built from an empty dictionary, which constrains nothing:
  // each component is expected to read "*".
  if (args.empty()) return UrlPattern::create(UrlPatternInit{});
  std::optional<std::string> base_url;
  base::UrlPatternOptions options;
  if (args.size() > 1 && args[1].is_string()) base_url = args[1].get<std::string>();
  const Json* options_json = args.size() > 1 && args[1].is_object()   ? &args[1]
                             : args.size() > 2 && args[2].is_object() ? &args[2]
                                                                      : nullptr;
  if (options_json != nullptr) options.ignore_case = options_json->value("ignoreCase", false);
  // A base URL given next to a dictionary is passed on as it is, because refusing that combination
  // is up to `create`.
  return UrlPattern::create(to_input(args[0]), base_url, options);
}

using testsupport::CaseLog;

// The base URL a case's pattern is built against, if any.
std::optional<base::Url> pattern_base_url(const Json& args) {
  std::optional<std::string> text;
  // A "baseURL" member of the dictionary comes first, then a string as second argument. An empty
  // or unparsable base counts as none, and the expectation then falls back to "*".
  if (!args.empty() && args[0].is_object() && args[0].contains("baseURL")) {
    text = args[0]["baseURL"].get<std::string>();
  } else if (args.size() > 1 && args[1].is_string()) {
    text = args[1].get<std::string>();
  }
  if (!text || text->empty()) return std::nullopt;
  base::Result<base::Url> url = base::parse_url(*text);
  if (!url) return std::nullopt;
  return std::move(url).value();
}

std::string base_url_component(const base::Url& url, std::string_view name) {
  if (name == "protocol") return url.scheme();
  if (name == "hostname") return url.hostname();
  if (name == "port") return url.port();
  if (name == "pathname") return url.pathname();
  // Patterns hold the search and hash without their leading "?" or "#", so "?q=1" becomes "q=1".
  // The empty case is handled apart because `substr(1)` throws on an empty string.
  if (name == "search") return url.search().empty() ? "" : url.search().substr(1);
  if (name == "hash") return url.hash().empty() ? "" : url.hash().substr(1);
  return "*";
}

bool in_list(const Json& entry, const char* key, std::string_view name) {
  if (!entry.contains(key)) return false;
  for (const Json& item : entry[key]) {
    if (item.get<std::string>() == name) return true;
  }
  return false;
}

// The pattern string a component should read back as, when the case does not spell it out:
// the pattern's own text, else "*" when an earlier component was given, else the base URL's
// value, else "*".
std::string expected_pattern_component(const Json& entry, std::string_view name) {
  // One branch makes a temporary, so the whole expression yields a copy, which the reference keeps
  // alive until the function returns. The same holds for `first` below.
  const Json& expected = entry.contains("expected_obj") ? entry["expected_obj"] : Json::object();
  if (expected.contains(name)) return expected[std::string(name)].get<std::string>();
  if (in_list(entry, "exactly_empty_components", name)) return "";
  const Json& args = entry["pattern"];
  const Json& first = args.empty() ? Json::object() : args[0];
  if (first.is_object() && first.contains(name) &&
      !first[std::string(name)].get<std::string>().empty()) {
    return first[std::string(name)].get<std::string>();
  }
  static const std::map<std::string_view, std::vector<std::string_view>> kEarlier = {
      {"protocol", {}},
      {"hostname", {"protocol"}},
      {"port", {"protocol", "hostname"}},
      {"username", {}},
      {"password", {}},
      {"pathname", {"protocol", "hostname", "port"}},
      {"search", {"protocol", "hostname", "port", "pathname"}},
      {"hash", {"protocol", "hostname", "port", "pathname", "search"}}};
  if (first.is_object()) {
    for (std::string_view earlier : kEarlier.at(name)) {
      if (first.contains(earlier)) return "*";
    }
  }
  std::optional<base::Url> base_url = pattern_base_url(args);
  // The username and password are not inherited from a base URL, so they stay "*".
  if (base_url && name != "username" && name != "password") {
    return base_url_component(*base_url, name);
  }
  return "*";
}

void check_pattern_strings(CaseLog& log, const Json& entry, const UrlPattern& pattern) {
  for (const char* name : kComponents) {
    log.check(std::string("pattern ") + name, expected_pattern_component(entry, name),
              pattern_component(pattern, name));
  }
}

// Writes the groups as one text for comparison. The map sorts by name, so equal groups give equal
// texts, and a group that took no part reads {0:undefined } where one that matched nothing reads
// {0:"" }.
std::string groups_text(const std::map<std::string, std::optional<std::string>>& groups) {
  std::string out = "{";
  for (const auto& [name, value] : groups) {
    out += name + ":" + (value ? "\"" + *value + "\"" : "undefined") + " ";
  }
  return out + "}";
}

void check_component_result(CaseLog& log, const Json& entry, const UrlPatternResult& result,
                            const char* name) {
  const Json& match = entry["expected_match"];
  std::string input;
  std::map<std::string, std::optional<std::string>> groups;
  // An entry lists only the components worth stating. One left out is expected to have matched an
  // empty input through "*", which captures "" as group "0". If it is listed as exactly empty, its
  // pattern has no wildcard and so no group at all.
  if (match.contains(name)) {
    input = match[name]["input"].get<std::string>();
    for (const auto& [key, value] : match[name]["groups"].items()) {
      groups[key] = value.is_null() ? std::nullopt : std::optional(value.get<std::string>());
    }
  } else if (!in_list(entry, "exactly_empty_components", name)) {
    groups["0"] = "";
  }
  const base::UrlPatternComponentResult& actual = result_component(result, name);
  log.check(std::string("exec ") + name + ".input", input, actual.input);
  log.check(std::string("exec ") + name + ".groups", groups_text(groups),
            groups_text(actual.groups));
}

std::string input_text(const UrlPatternInput& input) {
  if (const std::string* text = std::get_if<std::string>(&input)) return *text;
  Json object = Json::object();
  // Works on a copy because `init_member` needs an init it may change. Members are written in the
  // order of `kComponents`, so the order in the data does not affect the comparison.
  UrlPatternInit init = std::get<UrlPatternInit>(input);
  for (const char* name : kComponents) {
    if (*init_member(init, name)) object[name] = **init_member(init, name);
  }
  if (init.base_url) object["baseURL"] = *init.base_url;
  return object.dump();
}

void check_result_inputs(CaseLog& log, const Json& entry, const UrlPatternResult& result) {
  const Json& match = entry["expected_match"];
  // The expected inputs are repeated in the match only when they differ from what was passed in.
  const Json& inputs = match.contains("inputs") ? match["inputs"] : entry["inputs"];
  std::string expected;
  // Sending the expected JSON through `to_input` drops members the API does not know, so both
  // sides are written by the same rules.
  for (const Json& input : inputs) expected += input_text(to_input(input)) + " ";
  std::string actual;
  for (const UrlPatternInput& input : result.inputs) actual += input_text(input) + " ";
  log.check("exec inputs", expected, actual);
}

// test() agrees with exec() for every way of passing the same input.
void check_test_calls(CaseLog& log, const UrlPattern& pattern, const Json& inputs, bool expected) {
  // Dictionary inputs are left out, since the calls below take a text or a parsed URL.
  if (inputs.empty() || !inputs[0].is_string()) return;
  const std::string text = inputs[0].get<std::string>();
  std::optional<std::string> base_url;
  if (inputs.size() > 1) base_url = inputs[1].get<std::string>();
  if (pattern.test(text, base_url) != expected) log.fail("test(string) disagrees");
  // A text that does not parse cannot be passed as a `Url`, so that half is skipped; the string
  // form has already been checked.
  base::Result<base::Url> url = base_url ? base::parse_url(text, *base_url) : base::parse_url(text);
  if (url && pattern.test(*url) != expected) log.fail("test(Url) disagrees");
}

void check_match(CaseLog& log, const Json& entry, const UrlPattern& pattern) {
  const Json& inputs = entry["inputs"];
  const UrlPatternInput input =
      inputs.empty() ? UrlPatternInput(UrlPatternInit{}) : to_input(inputs[0]);
  std::optional<std::string> base_url;
  if (inputs.size() > 1) base_url = inputs[1].get<std::string>();
  // The result has three outcomes: an error, an empty optional for no match, and a match. In the
  // data these are a string, null and an object, and they are handled in that order below.
  base::Result<std::optional<UrlPatternResult>> result = pattern.match(input, base_url);
  const Json& expected = entry["expected_match"];
  if (expected.is_string()) {  // "error"
    if (result) log.fail("match succeeded, expected an error");
    return;
  }
  if (!result) return log.fail("match failed: " + result.message());
  // Runs before the branch for null, so that the `test` calls are also checked for inputs that
  // must not match.
  check_test_calls(log, pattern, inputs, !expected.is_null());
  if (expected.is_null()) {
    if (*result) log.fail("matched, expected no match");
    return;
  }
  if (!*result) return log.fail("no match, expected one");
  check_result_inputs(log, entry, **result);
  for (const char* name : kComponents) check_component_result(log, entry, **result, name);
}

void run_case(CaseLog& log, const Json& entry) {
  base::Result<UrlPattern> pattern = construct(entry["pattern"]);
  // A string in place of the expected object means that construction itself must fail.
  const bool expect_error = entry.contains("expected_obj") && entry["expected_obj"].is_string();
  if (expect_error) {
    if (pattern) log.fail("constructed, expected an error");
    return;
  }
  // Ends the case here, as the checks below read the pattern and a failed result has none.
  if (!pattern) return log.fail("construction failed: " + pattern.message());
  check_pattern_strings(log, entry, *pattern);
  if (entry.contains("expected_match")) check_match(log, entry, *pattern);
}

TEST(UrlPatternConformance, UrlPatternTestData) {
  CaseLog log;
  size_t index = 0;
  for (const Json& entry : load_url_pattern_data()) {
    // The index and both dumps go into the label so that a failing entry can be found in the data
    // file. Each `start` is paired with a `finish_case`, and the checks between them belong to
    // that entry.
    log.start("#" + std::to_string(index++) + " pattern " + entry["pattern"].dump() + " inputs " +
              entry.value("inputs", Json::array()).dump());
    run_case(log, entry);
    log.finish_case();
  }
  std::cout << "urlpatterntestdata.json: " << log.report();
  EXPECT_TRUE(log.clean()) << log.report();
}

// --- The access check's use: a remote origin pattern against parsed URLs -------------------

base::Url url(std::string_view text) {
  // Reports a bad URL and goes on with an empty one, as a function that returns a value cannot use
  // a fatal assertion.
  base::Result<base::Url> parsed = base::parse_url(text);
  EXPECT_TRUE(parsed) << text;
  return parsed ? std::move(parsed).value() : base::Url();
}

TEST(UrlPatternAccess, SubdomainWildcardAgainstParsedUrls) {
  base::Result<UrlPattern> pattern = UrlPattern::parse("https://*.example.com/*");
  ASSERT_TRUE(pattern) << pattern.message();
  struct Case {
    const char* url;
    bool matches;
  };
  const Case cases[] = {
      {"https://app.example.com/", true},
      {"https://a.b.example.com/deep/path?q=1#frag", true},
      {"https://APP.Example.COM/x", true},          // hosts are lower-cased by the parser
      {"https://user:pw@app.example.com/x", true},  // credentials are not constrained
      {"https://example.com/", false},              // the "." before example.com is required
      {"http://app.example.com/", false},
      {"https://app.example.com:8443/", false},  // no port in the pattern means the default
      {"https://app.example.com:443/", true},
      {"https://app.example.com.evil.test/", false},
      {"https://evil.test/app.example.com/", false},
      {"https://evil.test/?https://app.example.com/", false},
      {"wss://app.example.com/", false},
  };
  for (const Case& c : cases) {
    // Both forms of `test` must agree: this one takes the parsed URL, the next one the raw text.
    EXPECT_EQ(pattern->test(url(c.url)), c.matches) << c.url;
    EXPECT_EQ(pattern->test(c.url), c.matches) << c.url;
  }
  EXPECT_FALSE(pattern->has_regexp_groups());
  // A group with its own expression, such as "(\\d+)", counts as a regular expression group, while
  // the "*" wildcards above do not.
  EXPECT_TRUE(UrlPattern::parse("https://example.com/:id(\\d+)")->has_regexp_groups());
}

TEST(UrlPatternAccess, CopiesShareCompiledPatternsAcrossThreads) {
  base::Result<UrlPattern> original = UrlPattern::parse("https://*.example.com/:section/*");
  ASSERT_TRUE(original);
  const UrlPattern copy = *original;
  const base::Url inside = url("https://a.example.com/docs/page");
  const base::Url outside = url("https://a.example.org/docs/page");
  // Each thread counts in its own integer, and the counts are read only after both joins, so they
  // need no lock. The pattern, its copy and the two URLs are only read.
  auto worker = [&](const UrlPattern& pattern, int& mismatches) {
    for (int i = 0; i < 2000; ++i) {
      if (!pattern.test(inside) || pattern.test(outside)) ++mismatches;
    }
  };
  int first = 0;
  int second = 0;
  // `std::thread` copies its arguments, so without `std::cref` each thread would match against a
  // private copy of the pattern.
  std::thread a(worker, std::cref(*original), std::ref(first));
  std::thread b(worker, std::cref(copy), std::ref(second));
  a.join();
  b.join();
  EXPECT_EQ(first + second, 0);
  std::optional<UrlPatternResult> result = copy.exec("https://a.example.com/docs/page");
  ASSERT_TRUE(result);
  // A named group is found under its name and a bare "*" under its number, counted from 0 within
  // each component.
  EXPECT_EQ(result->pathname.groups.at("section"), "docs");
  EXPECT_EQ(result->hostname.groups.at("0"), "a");
}

TEST(UrlPatternAccess, CatastrophicBacktrackingEndsAsNoMatch) {
  base::Result<UrlPattern> pattern = UrlPattern::parse(UrlPatternInit{.pathname = "/((?:a+)+b)"});
  ASSERT_TRUE(pattern) << pattern.message();
  // The final "c" rules out a match, but an engine that backtracks would first try the 2^39 ways
  // of splitting forty "a" among the nested repeats.
  const std::string input = "https://example.com/" + std::string(40, 'a') + "c";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(pattern->test(input));
  // The limit is generous, so slow machines pass, yet a search that tried every split would far
  // exceed it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // The same pattern must still match an ordinary path after a search that was given up.
  EXPECT_TRUE(pattern->test("https://example.com/aaab"));
}

TEST(UrlPatternAccess, CheckTellsAnUndecidedMatchFromNone) {
  using base::MatchOutcome;
  base::Result<UrlPattern> pattern =
      UrlPattern::parse(UrlPatternInit{.hostname = "example.com", .pathname = "/((?:a+)+b)"});
  ASSERT_TRUE(pattern) << pattern.message();
  // Forty "a" and a "c" before the "b": every way of splitting the run is tried before the
  // match fails, far beyond the backtracking limit.
  const std::string stalling = "/" + std::string(40, 'a') + "cb";
  struct Case {
    std::string url;
    MatchOutcome outcome;
    const char* reason;
  };
  // "/desktop" has no "a" after the slash, so it fails without any retries. The last two cases
  // share the same stalling path: with the right host the outcome depends on it and stays open,
  // while with another host no path could make the URL match.
  const Case cases[] = {
      {"https://example.com/aaab", MatchOutcome::kMatch, "an ordinary match"},
      {"https://example.com/desktop", MatchOutcome::kNoMatch, "fails at once, nothing to retry"},
      {"https://example.com" + stalling, MatchOutcome::kUndecided, "the path hits the limit"},
      {"https://other.example" + stalling, MatchOutcome::kNoMatch,
       "the host alone rules the URL out, whatever the path gives"},
  };
  for (const auto& c : cases) {
    const auto url = base::parse_url(c.url);
    ASSERT_TRUE(url) << c.url;
    EXPECT_EQ(pattern->check(*url), c.outcome) << c.reason;
    // `test` has only yes and no to give, so an undecided match must read as no.
    EXPECT_EQ(pattern->test(*url), c.outcome == MatchOutcome::kMatch) << c.reason;
  }
}

TEST(UrlPatternFailures, ReasonTexts) {
  struct Case {
    UrlPatternInit init;
    const char* message;
  };
  // Each case spoils one thing, so the message can be tied to its cause. "(\\H)" gets through the
  // pattern syntax and fails only when its expression is compiled. 65536 is one more than the
  // highest port.
  const Case cases[] = {
      {{.pathname = "/foo\\"}, "invalid URL pattern: a backslash ends the pattern"},
      {{.pathname = "/:"}, "invalid URL pattern: \":\" is not followed by a group name"},
      {{.pathname = "/(a"},
       "invalid URL pattern: a regular expression group is empty, unclosed, capturing or not "
       "ASCII"},
      {{.pathname = "/{a"}, "invalid URL pattern: a \"{\" group is not closed where it should be"},
      {{.pathname = "/:id/:id"}, "invalid URL pattern: two groups have the same name"},
      {{.pathname = "/(\\H)"}, "invalid URL pattern: a regular expression does not compile"},
      {{.protocol = "ht tp"}, "invalid URL pattern: the protocol is not valid"},
      {{.hostname = "bad host"}, "invalid URL pattern: the hostname is not valid"},
      {{.hostname = "[\\:\\:xy]"}, "invalid URL pattern: the IPv6 hostname is not valid"},
      {{.port = "65536"}, "invalid URL pattern: the port is not valid"},
      {{.pathname = "/", .base_url = "not a url"},
       "invalid URL pattern: the base URL is not valid"},
  };
  for (const Case& c : cases) {
    base::Result<UrlPattern> pattern = UrlPattern::parse(c.init);
    ASSERT_FALSE(pattern) << c.message;
    EXPECT_EQ(pattern.message(), c.message);
  }
  // These two depend on how the call is made rather than on a faulty member: a relative text
  // without a base, and a dictionary with a separate base URL.
  EXPECT_EQ(UrlPattern::parse("/relative").message(),
            "invalid URL pattern: a pattern without a protocol needs a base URL");
  EXPECT_EQ(UrlPattern::create(UrlPatternInit{}, "https://example.com").message(),
            "invalid URL pattern: a base URL goes with a URL string, not with a dictionary");
}

// --- Regular expressions keep their ECMAScript meaning under PCRE2 ------------------------

TEST(UrlPatternRegex, EcmaScriptSemantics) {
  struct Case {
    const char* source;
    bool ignore_case;
    const char* subject;
    bool matches;
  };
  // Several cases rest on set notation and case folding. "[\\p{L}--[a-z]]" is all letters minus
  // the lower-case ASCII ones, so "B" is in and "a" is out. "\\q{abc|d}" lets a class match a
  // string of three characters. "[^\\p{Ll}]" refuses "A" when case is ignored, because "A" folds
  // to a lower-case letter. The two surrogate escapes together name the single code point U+1F6B2.
  const Case cases[] = {
      {"^\\d$", false, "\xD9\xA3", false},  // "\d" is ASCII only, not Arabic-Indic digits
      {"^\\w$", false, "\xC3\xA9", false},  // "\w" is ASCII only
      {"^\\w$", true, "\xC5\xBF", true},    // but folds to "s" when case is ignored
      {"^.$", false, "\r", false},
      {"^.$", false, "\xE2\x80\xA8", false},     // U+2028 is a line terminator
      {"^.$", false, "\xF0\x9F\x9A\xB2", true},  // one code point, not two units
      {"^a$", false, "a\n", false},              // "$" is the very end
      {"^(a)?\\1b$", false, "b", true},          // an unset group refers to ""
      {"^\\bfoo\\b$", false, "foo", true},
      {"^[\\p{L}--[a-z]]$", false, "a", false},
      {"^[\\p{L}--[a-z]]$", false, "B", true},
      {"^[\\p{Lu}]$", true, "b", true},  // a case-insensitive class matches both cases
      {"^[^\\p{Ll}]$", true, "A", false},
      {"^[\\q{abc|d}]$", false, "abc", true},
      {"^(?i:a)b$", false, "Ab", true},
      {"^(?i:a)b$", false, "AB", false},
      {"^\\p{Script=Greek}+$", false, "\xCE\xB1\xCE\xB2", true},
      {"^\\u{1F6B2}$", false, "\xF0\x9F\x9A\xB2", true},
      {"^\\uD83D\\uDEB2$", false, "\xF0\x9F\x9A\xB2", true},
  };
  for (const Case& c : cases) {
    auto regex = base::url_pattern::Regex::compile(c.source, c.ignore_case);
    ASSERT_TRUE(regex) << c.source;
    EXPECT_EQ((*regex)->test(c.subject), c.matches) << c.source << " on " << c.subject;
  }
}

TEST(UrlPatternRegex, RefusesWhatEcmaScriptRefuses) {
  // Some of these are valid in PCRE2, such as "\\H" and the recursion "(?R)", so they must be
  // refused before they reach it. Others break the strict Unicode rules of ECMAScript: a bare
  // bracket or brace, a reference to a group that does not exist, a repeated assertion, or a range
  // mixed with a set operator. "\\p{Greek}" fails because a script has to be named as
  // "Script=Greek".
  const char* sources[] = {
      "\\H",        "(?R)",
      "a{",         "]",
      "}",          "(?<n>a)(?<n>b)",
      "\\k<x>",     "\\1",
      "[a-]",       "[(]",
      "[a&&&b]",    "[a-z&&b]",
      "[^\\q{ab}]", "\\P{RGI_Emoji}",
      "\\p{Greek}", "\\p{letter}",
      "(?i-i:a)",   "a**",
      "^*",         "(?=a)*",
      "\\c1",       "\\u{110000}",
      "\\01",       "[z-a]",
  };
  for (const char* source : sources) {
    EXPECT_FALSE(base::url_pattern::Regex::compile(source, false)) << source;
  }
}

}  // namespace
