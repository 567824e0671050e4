#pragma once
// The runtime double's two files, named by the test through the environment: the log, one line
// per call the host made and per event the double raised, and the command file, one line per
// thing the test has the page or the runtime do. Lines are fields joined by tabs; a field's
// backslashes, tabs, line feeds and carriage returns are written as \\, \t, \n and \r.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace runtime_double {

// Appends one line made of `fields` to the log (VELMORA_RUNTIME_DOUBLE_LOG), at once.
void log_line(const std::vector<std::string>& fields);

// The command lines added to the command file (VELMORA_RUNTIME_DOUBLE_COMMANDS) since the last
// call, each split into its fields; a line is taken once it ends with a line feed.
std::vector<std::vector<std::string>> new_commands();

std::string escape_field(std::string_view field);
std::vector<std::string> split_fields(std::string_view line);

}  // namespace runtime_double
