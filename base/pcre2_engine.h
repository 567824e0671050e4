#pragma once
// The PCRE2 engine as every regular expression of this program uses it: patterns compiled in
// UTF-8 mode with the Unicode character classes, and matches run within fixed bounds so that a
// pattern such as "(a+)+b" gives up instead of stalling its caller. The two kinds of
// expression (base/regex.h and the URL pattern regexps) differ only in the syntax they accept
// and in what they make of a match; both compile and match here.
//
// Compiled code and match contexts are read-only once made and may be shared by any number of
// threads; match data belongs to one match.

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/result.h"

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;
struct pcre2_real_match_context_8;

namespace base::pcre2 {

struct CodeFree {
  void operator()(pcre2_real_code_8* code) const;
};
using Code = std::unique_ptr<pcre2_real_code_8, CodeFree>;

struct MatchDataFree {
  void operator()(pcre2_real_match_data_8* data) const;
};
using MatchData = std::unique_ptr<pcre2_real_match_data_8, MatchDataFree>;

// Compiles `pattern` as UTF-8 with Unicode classes (`\w`, `\d`, `\s`), `\C` refused, a back
// reference to an unset group matching the empty text, and a line feed alone ending a line
// whatever the library was built with; `options` adds PCRE2 options to these. A pattern the
// engine refuses fails with its reason and the offset it stopped at, for example
// "missing closing parenthesis at offset 3".
Result<Code> compile(std::string_view pattern, uint32_t options);

// A new match context with the bounds on one match: backtracking steps, nesting of
// backtracking points and the memory they take. Each kind of expression makes one and keeps it
// for the life of the program (it may add a callout first).
pcre2_real_match_context_8* new_bounded_match_context();

struct Match {
  // What pcre2_match answered: the number of captures set for a match, PCRE2_ERROR_NOMATCH,
  // or another negative code when the engine gave up (a bound, no memory, a callout, a
  // subject that is not valid UTF-8).
  int result = 0;
  MatchData data;  // the offsets of the captures
};

// Searches `subject` for the first match of `code` within the bounds of `context`.
Match match(const pcre2_real_code_8* code, std::string_view subject,
            pcre2_real_match_context_8* context);

}  // namespace base::pcre2
