/*
 * Builds a child's environment by copying the host's entries, unless cleared, and applying each
 * change by exact name.
 */
#include "shell/process/launch.h"

namespace shell::process {

namespace {

std::string_view name_of(std::string_view entry) {
  return entry.substr(0, entry.find('='));
}

}  // namespace

std::vector<std::string> child_environment(const std::vector<std::string>& host,
                                           const EnvironmentChange& change) {
  std::vector<std::string> env;
  if (!change.clear) env = host;
  for (const auto& [name, value] : change.set) {
    std::string entry = name;
    entry.append("=").append(value);
    bool replaced = false;
    for (std::string& existing : env) {
      // No break after a match: if the host lists a name twice, both entries get the new value and
      // none keeps the old one.
      if (name_of(existing) == name) {
        existing = entry;
        replaced = true;
      }
    }
    if (!replaced) env.push_back(std::move(entry));
  }
  return env;
}

}  // namespace shell::process
