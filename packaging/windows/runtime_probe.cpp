// Tells the installer whether a web view runtime is installed, found exactly as the program
// finds it at start-up (policies, environment overrides, registered channels): exit status 0
// when one is found, 1 when none is.
#include "platform/win32/system_runtime_sources.h"

#ifndef VELMORA_PROGRAM_FILE
#error "VELMORA_PROGRAM_FILE is the installed program's file name; the build sets it"
#endif

int main() {
  const platform::win32::SystemRuntimeSources sources;
  return webhost::find_runtime(sources, VELMORA_PROGRAM_FILE) ? 0 : 1;
}
