#include "shell/open/open_validator.h"

#include "shell/shell_errors.h"

namespace shell {
namespace {

// The address is the first and only argument the validator looks at.
constexpr std::size_t kAddressPosition = 0;

}  // namespace

base::Result<OpenValidator> OpenValidator::build(const ShellSettings& settings) {
  if (!settings.open_pattern) return OpenValidator(std::nullopt);
  auto regex = compile_shell_pattern(*settings.open_pattern);
  if (!regex) return regex.error();
  return OpenValidator(std::move(regex).value());
}

base::Status OpenValidator::check(std::string_view address) const {
  if (!regex_) return validation_failed(kAddressPosition, kNoValidatorPattern);
  if (!regex_->search(address)) return validation_failed(kAddressPosition, regex_->pattern());
  return {};
}

}  // namespace shell
