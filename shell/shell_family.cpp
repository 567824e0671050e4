/*
 * Describes the shell commands, page script and state factory as one command family.
 * `shell_family` builds the description on first use and hands out the same object afterwards. The
 * factory `make_state` is only registered there; it does its work when it is called with services
 * and settings.
 */
#include "shell/shell_family.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "shell/open/link_interception.h"
#include "shell/open/shell_settings.h"
#include "shell/shell_state.h"

namespace shell {
namespace {

// Settings are read before the validator is built from them, and either failure is returned before
// any state exists.
base::Result<std::shared_ptr<commands::FamilyState>> make_state(const commands::Services& services,
                                                                const base::Json* settings) {
  auto read = read_shell_settings(settings);
  if (!read) return read.error();
  auto validator = OpenValidator::build(*read);
  if (!validator) return validator.error();
  std::shared_ptr<commands::FamilyState> state =
      std::make_shared<ShellState>(Opening{std::move(validator).value(), services.opener});
  return state;
}

std::vector<commands::CommandDef> shell_commands() {
  std::vector<commands::CommandDef> all{open_command()};
  std::ranges::copy(process_commands(), std::back_inserter(all));
  return all;
}

}  // namespace

const commands::Family& shell_family() {
  // Declared ahead of `family`, whose initializer uses it. Both are function-local statics, so
  // they are built once, even when first calls run at the same time.
  static const std::vector<commands::CommandDef> commands = shell_commands();
  static const commands::Family family{
      kPluginName, kPluginName, commands, &link_interception_script, {}, &make_state};
  return family;
}

}  // namespace shell
