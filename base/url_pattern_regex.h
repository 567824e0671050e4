#pragma once
// The regular expressions of URL patterns. Patterns are written in ECMAScript syntax (the "v"
// flag: Unicode code points, class set operations); they are checked against that grammar and
// rewritten into PCRE2 syntax with the same meaning, then compiled once and shared.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/pcre2_engine.h"
#include "base/result.h"
#include "base/url_pattern.h"

namespace base::url_pattern {

// Rewrites an ECMAScript pattern into PCRE2 syntax (to be compiled with UTF, UCP and, for
// `ignore_case`, CASELESS); fails with kInvalidRegexp for text ECMAScript refuses.
Result<std::string> translate_regex(std::string_view ecmascript, bool ignore_case);

class Regex {
 public:
  using Captures = std::vector<std::optional<std::string>>;

  static Result<std::shared_ptr<const Regex>> compile(std::string_view ecmascript,
                                                      bool ignore_case);

  // Captures 1..n of the first match in `subject`, std::nullopt for a group that took no part;
  // std::nullopt when nothing matches, which includes a match that gives up at the backtracking
  // limit (a pattern such as "(a+)+b" must not stall the caller).
  std::optional<Captures> exec(std::string_view subject) const;
  // Whether `subject` matches; kUndecided when the engine gives up (a limit or another error).
  MatchOutcome check(std::string_view subject) const;
  bool test(std::string_view subject) const { return check(subject) == MatchOutcome::kMatch; }

 private:
  explicit Regex(pcre2::Code code) : code_(std::move(code)) {}

  pcre2::Code code_;
};

}  // namespace base::url_pattern
