#pragma once
// The open validator: the rule every address of the open command must pass, built once at
// start-up from the shell settings and shared read-only by every call.

#include <optional>
#include <string_view>

#include "base/result.h"
#include "shell/open/shell_settings.h"
#include "shell/validator_pattern.h"

namespace shell {

class OpenValidator {
 public:
  // Compiles the settings' pattern (shell/validator_pattern.h gives its meaning). A pattern that
  // does not compile fails with "invalid regex " + the pattern + ": " + the compiler's reason.
  static base::Result<OpenValidator> build(const ShellSettings& settings);

  // Whether opening is switched on at all.
  bool enabled() const { return pattern_.has_value(); }

  // Passes `address`, or fails with the validation text: the validator's pattern, or
  // kNoValidatorPattern when opening is switched off. An address is argument 0 of the call.
  base::Status check(std::string_view address) const;

 private:
  explicit OpenValidator(std::optional<ValidatorPattern> pattern) : pattern_(std::move(pattern)) {}

  std::optional<ValidatorPattern> pattern_;
};

}  // namespace shell
