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

// The parts of what the child printed, each ended by a NUL character (its "args" step).
inline std::vector<std::string> split_at_nul(const std::string& bytes) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
    parts.push_back(bytes.substr(start, end - start));
  }
  return parts;
}

}  // namespace shell::process::test_support
