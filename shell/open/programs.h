#pragma once
// The programs the open command may name in `with`: a fixed table from accepted names
// (compared after lower-casing) to the name the system is asked to run.

#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"

namespace shell {

// The launched name of the program the page called `name`; fails with
// "unknown program " + `name` as sent (not lower-cased).
base::Result<std::string> launched_program(std::string_view name);

// The argument reader of `with`: a string that names a program of the table, read into its
// launched name. Its failure is the reason of the argument's invalid-args error.
base::Result<std::string> read_program(const base::Json& value);

}  // namespace shell
