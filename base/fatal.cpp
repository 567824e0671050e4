#include "base/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace base {

void fatal(std::string_view message, std::source_location where) {
  std::string line = "fatal error: ";
  line.append(message);
  line += " (at ";
  line += where.file_name();
  line += ':';
  line += std::to_string(where.line());
  line += ")\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  std::_Exit(kFatalExitStatus);
}

}  // namespace base
