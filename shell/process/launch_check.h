#pragma once
// What a page may not hand a child, whatever program its scope allows: a NUL character in an
// argument, an environment variable's name or value, or the working directory (the system would
// see the text cut short at the NUL, so what runs would differ from what was checked), and an
// environment variable that makes the program load or run other code (the dynamic loader's
// LD_* variables and the like), which would run code of the page's choosing in an allowed
// program.

#include <string_view>

#include "base/result.h"
#include "shell/process/launch.h"

namespace shell::process {

// Whether setting `name` is refused. Names are compared without regard to case (Windows reads
// them so).
bool is_code_loading_variable(std::string_view name);

// Passes a launch built from a page's request, or fails with the first refusal's text
// (shell/shell_errors.h): nul_character or code_loading_variable.
base::Status check_page_launch(const LaunchSpec& spec);

}  // namespace shell::process
