#pragma once
// The patterns of allowed-program argument rules: Perl-like syntax, compiled with UTF and
// UCP (so \w is the Unicode word class), case-sensitive, searched for in the argument.

#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

struct pcre2_real_code_8;

namespace shell::scope {

class ScopeRegex {
 public:
  // Compiles `pattern` as written. Fails with "invalid regex " + pattern + ": " + the
  // compiler's reason.
  static base::Result<std::shared_ptr<const ScopeRegex>> compile(std::string_view pattern);

  // Whether the pattern is found in `subject`. Text that is not UTF-8, or a search that gives
  // up at the engine's limits, does not match: a rule that cannot decide never lets a value in.
  bool matches(std::string_view subject) const;

  const std::string& pattern() const { return pattern_; }

 private:
  struct CodeDeleter {
    void operator()(pcre2_real_code_8* code) const;
  };
  ScopeRegex(std::string pattern, pcre2_real_code_8* code)
      : pattern_(std::move(pattern)), code_(code) {}

  std::string pattern_;
  std::unique_ptr<pcre2_real_code_8, CodeDeleter> code_;
};

}  // namespace shell::scope
