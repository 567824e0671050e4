#pragma once
// Allowed-program entries: the scope values of the shell's execute and spawn permissions.
// An entry names a program the page may run, the executable behind it and the arguments
// the page may pass:
//
//   {"name": "list", "cmd": "ls", "args": ["-l", {"validator": "\\w+"}]}
//   {"name": "any-args", "cmd": "$RESOURCE/tool", "args": true}
//   {"name": "helper", "sidecar": true}
//
// Keys: `name` (text, required); `cmd` (text, required unless `sidecar` is true); `args`
// (true: any arguments; false, the default: none; a list of rules); `sidecar` (boolean,
// default false). Other keys are ignored. A rule is a text (a fixed argument) or
// {"validator": PATTERN, "raw": BOOL}: a variable argument that must match PATTERN whole, or
// PATTERN searched for as written when raw is true (shell/validator_pattern.h). Patterns are
// compiled when the entry is read.
//
// read_program_entry is a pure function with a fixed check order: the entry's shape, `name`,
// `cmd`, `args` (rule by rule), `sidecar`, then the command-required rule, then the patterns.
// Shape failures read "error deserializing scope: " + the reader's description; a pattern
// that does not compile reads "invalid regex " + pattern + ": " + the compiler's reason.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "shell/validator_pattern.h"

namespace shell::scope {

inline constexpr std::string_view kDeserializeErrorPrefix = "error deserializing scope: ";
inline constexpr std::string_view kCommandRequired = "The shell scope `command` value is required.";
// The description of a value that fits none of the forms an argument rule (or the `args` of
// an entry) may take.
inline constexpr std::string_view kNoArgumentForm =
    "data did not match any variant of untagged enum ArgumentRule";

struct FixedArgument {
  std::string text;
};

struct VariableArgument {
  ValidatorPattern pattern;
};

using ArgumentRule = std::variant<FixedArgument, VariableArgument>;

// true: any arguments; false: none; a list: one argument per rule.
using ArgumentRules = std::variant<bool, std::vector<ArgumentRule>>;

struct ProgramEntry {
  std::string name;
  std::optional<std::string> cmd;
  ArgumentRules args = false;
  bool sidecar = false;
};

base::Result<ProgramEntry> read_program_entry(const base::Json& value);

}  // namespace shell::scope
