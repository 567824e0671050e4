/*
 * Builds the whole message first, writes it at once and ends the process.
 */
#include "base/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace base {

void fatal(std::string_view message, const char* file, int line) {
  std::string text = "fatal error: ";
  text.append(message);
  text += " (at ";
  text += file;
  text += ':';
  text += std::to_string(line);
  text += ")\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  // Skips atexit handlers and static destructors, which could rely on the broken state.
  std::_Exit(kFatalExitStatus);
}

}  // namespace base
