#include "shell/open/open_validator.h"

#include "shell/shell_errors.h"

namespace shell {
namespace {

// The address is the first and only argument the validator looks at.
constexpr std::size_t kAddressPosition = 0;

}  // namespace

base::Result<OpenValidator> OpenValidator::build(const ShellSettings& settings) {
  if (!settings.open_pattern) return OpenValidator(std::nullopt);
  auto pattern = ValidatorPattern::compile(*settings.open_pattern);
  if (!pattern) return pattern.error();
  return OpenValidator(std::move(pattern).value());
}

base::Status OpenValidator::check(std::string_view address) const {
  if (!pattern_) return validation_failed(kAddressPosition, kNoValidatorPattern);
  if (!pattern_->matches(address)) return validation_failed(kAddressPosition, pattern_->shown());
  return {};
}

}  // namespace shell
