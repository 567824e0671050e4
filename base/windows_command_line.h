#pragma once
// The command line of the Windows profile. Process creation there takes one text, which the
// child's standard parser splits back into arguments: separated by spaces and tabs; a double
// quote toggles quoting (a pair of quotes inside a quoted part gives one literal quote);
// backslashes are literal except before a double quote, where each pair gives one backslash
// and an odd one makes the quote literal.
//
// quote_windows_argument writes an argument so that the parser gives it back unchanged; an
// argument with a NUL cannot be passed. split_windows_arguments is the parser itself, for
// checking the quoting and for tests.

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace base {

inline constexpr std::string_view kNulInArgument = "nul byte found in provided data";

base::Result<std::string> quote_windows_argument(std::string_view argument);

// The executable (always quoted, as the first argument is parsed by simpler rules) followed by
// each argument quoted as needed, separated by single spaces.
base::Result<std::string> windows_command_line(std::string_view executable,
                                               const std::vector<std::string>& args);

// The arguments after the first of a command line, split by the parser's rules.
std::vector<std::string> split_windows_arguments(std::string_view command_line);

}  // namespace base
