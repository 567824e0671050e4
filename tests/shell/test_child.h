#pragma once
// The scripted child program of the process tests (tests/shell/test_child.c), built beside
// them for the same system.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "shell/process/launch.h"

namespace shell::process::test_support {

// Its path in the form of the system the tests run on.
inline std::string test_child_path() {
  std::string path = VELMORA_TEST_CHILD;
#ifdef _WIN32
  std::replace(path.begin(), path.end(), '/', '\\');
#endif
  return path;
}

// The child running `steps`.
inline LaunchSpec child_steps(std::vector<std::string> steps, EnvironmentChange env = {}) {
  return {test_child_path(), std::move(steps), std::nullopt, std::move(env)};
}

}  // namespace shell::process::test_support
