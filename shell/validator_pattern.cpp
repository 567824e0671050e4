#include "shell/validator_pattern.h"

#include "shell/shell_errors.h"

namespace shell {

base::Result<ValidatorPattern> ValidatorPattern::compile(const ValidatorText& validator) {
  if (validator.raw) {
    auto regex = compile_shell_pattern(validator.text);
    if (!regex) return regex.error();
    return ValidatorPattern(std::move(regex).value(), validator.text);
  }
  std::string shown = "^" + validator.text + "$";
  // The shown form is compiled first, so that a text that does not compile is reported as
  // written, at the offset in the shown form; it also refuses a text whose unbalanced
  // parentheses would close the group of the whole-match form.
  if (auto checked = compile_shell_pattern(shown); !checked) return checked.error();
  auto whole = base::Regex::compile("^(?:" + validator.text + ")$");
  if (!whole) return invalid_pattern(shown, whole.message());
  return ValidatorPattern(std::move(whole).value(), std::move(shown));
}

}  // namespace shell
