#define PCRE2_CODE_UNIT_WIDTH 8
#include "base/regex.h"

#include <pcre2.h>

namespace base {
namespace {

pcre2_match_context* match_context() {
  // Built once; searching only reads it, so every thread can share it.
  static pcre2_match_context* const context = pcre2::new_bounded_match_context();
  return context;
}

}  // namespace

Regex::Regex(std::string pattern, pcre2::Code code)
    : pattern_(std::move(pattern)), code_(std::move(code)) {}

Result<Regex> Regex::compile(std::string_view pattern) {
  auto code = pcre2::compile(pattern, PCRE2_DOLLAR_ENDONLY);
  if (!code) return code.error();
  return Regex(std::string(pattern), std::move(code).value());
}

bool Regex::search(std::string_view subject) const {
  // Every negative result counts as no match: no match itself, invalid UTF-8, a limit.
  return pcre2::match(code_.get(), subject, match_context()).result >= 0;
}

}  // namespace base
