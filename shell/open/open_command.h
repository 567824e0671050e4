#pragma once
// The open command, "plugin:shell|open" {path, with?}: hands `path` (a URL or a file-system
// path) to the system, which opens it with the user's default handler, or with the program
// `with` names (shell/open/programs.h). In order: the arguments are read on the loop thread
// (an unknown program fails the argument `with`); the rest runs on the task pool: an address
// the open validator refuses is refused with its validation text, and when opening is switched
// off a warning goes to standard error first; an address with a NUL character, which no system
// call can carry whole, is refused as an IO error; then the system's opener runs and the call
// answers null once the system has taken the request, or "Scoped shell IO error: " and the
// system's text. A refused call opens nothing.

#include <memory>

#include "commands/command.h"
#include "shell/open/open_validator.h"
#include "webhost/address_opener.h"

namespace shell {

// The warning written when a page calls open while the settings switch it off.
inline constexpr std::string_view kOpenDisabledWarning =
    "open() command called but the plugin configuration denies calls from JavaScript; set "
    "`corvane.conf.json > plugins > shell > open` to true or a validation regex string";

// What the open command works with: the validator built at start-up and the system's opener
// (null where the system offers none: every open then fails as an IO error).
struct Opening {
  OpenValidator validator;
  std::shared_ptr<webhost::AddressOpener> opener;
};

// The definition of the command, for the shell family's table; it opens with the family's
// Opening (shell/shell_state.h).
commands::CommandDef open_command();

}  // namespace shell
