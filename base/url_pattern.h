#pragma once
// URL patterns as browsers match them (the WHATWG URL Pattern Standard): a pattern is eight
// component patterns (protocol, username, password, hostname, port, pathname, search, hash),
// each compiled to a regular expression; a URL matches when every component does.
//
//   Result<UrlPattern> p = UrlPattern::parse("https://*.example.com/*");
//   p->test(url);                        // the access check's fast path
//   p->exec("https://a.example.com/x");  // groups of every component

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"
#include "base/url.h"

namespace base {

// The dictionary form of a pattern or of an input; unset members are std::nullopt.
struct UrlPatternInit {
  std::optional<std::string> protocol{}, username{}, password{}, hostname{}, port{}, pathname{},
      search{}, hash{}, base_url{};
  bool operator==(const UrlPatternInit&) const = default;
};

struct UrlPatternOptions {
  // Matches pathname, search and hash without regard to case.
  bool ignore_case = false;
};

struct UrlPatternComponentResult {
  std::string input;
  // Named groups by name, unnamed ones by number ("0", "1", ...); std::nullopt for a group that
  // took no part in the match.
  std::map<std::string, std::optional<std::string>> groups;
};

// The outcome of testing a URL: it matches, it does not, or the matcher could not decide
// because a regular expression gave up (at its backtracking, depth or memory limit, or on
// any other error of the engine).
enum class MatchOutcome { kMatch, kNoMatch, kUndecided };

// One argument of a match: a URL string (its base URL string follows as a second input) or a
// dictionary.
using UrlPatternInput = std::variant<std::string, UrlPatternInit>;

struct UrlPatternResult {
  std::vector<UrlPatternInput> inputs;
  UrlPatternComponentResult protocol, username, password, hostname, port, pathname, search, hash;
};

// Why a pattern was refused; url_pattern_failure() gives "invalid URL pattern: <reason>".
enum class UrlPatternFailure {
  kTrailingBackslash,
  kMissingName,
  kInvalidRegexpGroup,
  kUnexpectedToken,
  kDuplicateName,
  kInvalidRegexp,
  kInvalidProtocol,
  kInvalidHostname,
  kInvalidIpv6Hostname,
  kInvalidPort,
  kInvalidPathname,
  kInvalidBaseUrl,
  kRelativeWithoutBase,
  kBaseUrlWithDictionary,
};

Error url_pattern_failure(UrlPatternFailure reason);

namespace url_pattern {
class Regex;

// One compiled component: its pattern string, its regular expression (shared between copies of
// a pattern) and the group name of each capture, in capture order.
struct Component {
  std::string pattern;
  std::shared_ptr<const Regex> regex;
  std::vector<std::string> group_names;
  bool has_regexp_groups = false;
};
}  // namespace url_pattern

class UrlPattern {
 public:
  // The constructor-string form ("https://*.example.com/:path*"), resolved against `base_url`
  // when given; a string without a protocol needs a base URL.
  static Result<UrlPattern> parse(std::string_view pattern,
                                  std::optional<std::string_view> base_url = std::nullopt,
                                  UrlPatternOptions options = {});
  // The dictionary form; members left unset match anything (unless base_url supplies them).
  static Result<UrlPattern> parse(const UrlPatternInit& init, UrlPatternOptions options = {});
  // Either form, as the browser constructor takes them: a base URL string beside a dictionary
  // is refused (kBaseUrlWithDictionary).
  static Result<UrlPattern> create(const UrlPatternInput& input,
                                   std::optional<std::string_view> base_url = std::nullopt,
                                   UrlPatternOptions options = {});

  // True when every component of `url` matches; an undecided match counts as none.
  bool test(const Url& url) const;
  // Like test(), but tells an undecided match from a failed one, for callers that must not
  // read "could not decide" as "no". A component that certainly does not match decides
  // kNoMatch whatever the others give; otherwise one undecided component decides kUndecided.
  MatchOutcome check(const Url& url) const;
  // Parses `input` (against `base_url` when given) and tests it; an input that does not parse
  // does not match.
  bool test(std::string_view input, std::optional<std::string_view> base_url = std::nullopt) const;
  std::optional<UrlPatternResult> exec(
      std::string_view input, std::optional<std::string_view> base_url = std::nullopt) const;
  std::optional<UrlPatternResult> exec(const UrlPatternInit& input) const;
  // The general form behind exec(): fails (kBaseUrlWithDictionary) for a dictionary input with
  // a base URL string, as the browser API throws for it; std::nullopt when nothing matches.
  Result<std::optional<UrlPatternResult>> match(
      const UrlPatternInput& input, std::optional<std::string_view> base_url = std::nullopt) const;

  // The component pattern strings, normalised ("*" for a component left open).
  const std::string& protocol() const { return component(kProtocol).pattern; }
  const std::string& username() const { return component(kUsername).pattern; }
  const std::string& password() const { return component(kPassword).pattern; }
  const std::string& hostname() const { return component(kHostname).pattern; }
  const std::string& port() const { return component(kPort).pattern; }
  const std::string& pathname() const { return component(kPathname).pattern; }
  const std::string& search() const { return component(kSearch).pattern; }
  const std::string& hash() const { return component(kHash).pattern; }
  // True when any component holds a regular expression group such as "(\\d+)".
  bool has_regexp_groups() const;

 private:
  // Only parse() makes patterns: every component has a compiled regular expression.
  UrlPattern() = default;

  enum ComponentIndex : size_t {
    kProtocol,
    kUsername,
    kPassword,
    kHostname,
    kPort,
    kPathname,
    kSearch,
    kHash,
    kComponentCount
  };
  using Inputs = std::array<std::string, kComponentCount>;

  static Result<UrlPattern> compile(const UrlPatternInit& processed, UrlPatternOptions options);
  const url_pattern::Component& component(ComponentIndex index) const { return components_[index]; }
  MatchOutcome check_inputs(const Inputs& inputs) const;
  std::optional<UrlPatternResult> exec_inputs(const Inputs& inputs) const;

  std::array<url_pattern::Component, kComponentCount> components_;
};

}  // namespace base
