#pragma once
// The patterns grants and settings give for what a page sends (an argument of an allowed
// program, an address to open). A pattern is matched whole, as "^" + text + "$", unless it is
// raw, when it is searched for as written. The whole-match form compiles the text as one group,
// "^(?:" + text + ")$", so that an alternation such as "a|b" is anchored as a whole and not
// only in its first and last branches; texts shown to people (errors) name it "^" + text + "$".

#include <string>
#include <string_view>
#include <utility>

#include "base/regex.h"
#include "base/result.h"

namespace shell {

struct ValidatorText {
  std::string text;
  bool raw = false;
  bool operator==(const ValidatorText&) const = default;
};

class ValidatorPattern {
 public:
  // A text that does not compile fails with "invalid regex " + shown text + ": " + the
  // compiler's reason.
  static base::Result<ValidatorPattern> compile(const ValidatorText& validator);

  bool matches(std::string_view subject) const { return regex_.search(subject); }
  // The pattern as errors name it.
  const std::string& shown() const { return shown_; }

 private:
  ValidatorPattern(base::Regex regex, std::string shown)
      : regex_(std::move(regex)), shown_(std::move(shown)) {}

  base::Regex regex_;
  std::string shown_;
};

}  // namespace shell
