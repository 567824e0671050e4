#pragma once
// Regular expressions in the common Perl-like syntax, as settings and grants write them:
// matching is case-sensitive, `\w`, `\d` and `\s` are the Unicode classes, `.` is any
// character but a line feed, and `$` without the multi-line flag is the very end of the
// text (not also the place before a final line feed). A pattern is searched for: `^` anchors
// it at the start and nothing anchors it at the end unless the pattern says so.
//
// A compiled expression is read-only and may be shared by any number of threads.

#include <memory>
#include <string>
#include <string_view>

#include "base/pcre2_engine.h"
#include "base/result.h"

namespace base {

class Regex {
 public:
  // Compiles `pattern`; a pattern the engine refuses fails with the engine's reason and the
  // offset it stopped at, for example "missing closing parenthesis at offset 3".
  static Result<Regex> compile(std::string_view pattern);

  // Whether the pattern matches somewhere in `subject`. A subject that is not valid UTF-8
  // and a search that gives up at the engine's limits (a pattern such as "(a+)+b" against a
  // long subject) do not match.
  bool search(std::string_view subject) const;

  // The pattern as it was given.
  const std::string& pattern() const { return pattern_; }

 private:
  Regex(std::string pattern, pcre2::Code code);

  std::string pattern_;
  std::shared_ptr<const pcre2_real_code_8> code_;
};

}  // namespace base
