/*
 * Finds folders from environment variables, the user-dirs.dirs file and the path of the
 * executable. XdgFolders::folder passes its key to system_folder, which tries the special keys,
 * then the base variables, and takes any other key for a user folder. User folders depend on the
 * base variables in turn, since their file lies in the config folder. Paths stay raw bytes until
 * folder converts the result to text.
 */
#include "commands/path/xdg_folders.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "base/process_paths.h"
#include "commands/path/host_folders.h"
#include "commands/path/user_dirs.h"
#include "webhost/user_folders.h"

namespace commands::path {

namespace {

struct BaseVariable {
  std::string_view name;
  std::string_view below_home;  // the default below the home folder; empty: none
};

constexpr std::array kBaseVariables = {
    BaseVariable{"XDG_CONFIG_HOME", ".config"}, BaseVariable{"XDG_DATA_HOME", ".local/share"},
    BaseVariable{"XDG_CACHE_HOME", ".cache"},   BaseVariable{"XDG_STATE_HOME", ".local/state"},
    BaseVariable{"XDG_BIN_HOME", ".local/bin"}, BaseVariable{"XDG_RUNTIME_DIR", ""},
};

constexpr std::string_view kUserDirsFile = "user-dirs.dirs";
constexpr std::string_view kDefaultTemp = "/tmp";

// An empty variable counts as unset. The value is copied because a later change of the environment
// may invalidate the pointer from getenv.
std::optional<std::string> variable(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// XDG variables count only with an absolute path.
std::optional<std::string> absolute_variable(std::string_view name) {
  auto value = variable(name);
  if (!value || !value->starts_with('/')) return std::nullopt;
  return value;
}

// A relative value is ignored, not resolved: XDG_CACHE_HOME=tmp with HOME=/home/a gives
// /home/a/.cache. HOME is not needed when the variable holds an absolute path.
std::optional<std::string> base_folder(const BaseVariable& base) {
  if (auto value = absolute_variable(base.name)) return value;
  auto home = variable("HOME");
  if (!home || base.below_home.empty()) return std::nullopt;
  return (std::filesystem::path(*home) / base.below_home).string();
}

// The folder user-dirs.dirs records under `key`; "" when it records none or there is no file.
std::string recorded_user_folder(std::string_view key, const std::string& home) {
  // Entry 0 must stay XDG_CONFIG_HOME, since the file is looked for in that folder.
  auto config = base_folder(kBaseVariables[0]);
  if (!config) return {};
  std::ifstream file(std::filesystem::path(*config) / kUserDirsFile);
  if (!file) return {};
  std::stringstream text;
  // An empty file sets the fail bit of `text` here, but str() still gives "", which parses to no
  // folders.
  text << file.rdbuf();
  auto folders = parse_user_dirs(text.str(), home);
  auto found = folders.find(std::string(key));
  return found == folders.end() ? std::string() : found->second;
}

std::optional<std::string> user_folder(std::string_view key) {
  // HOME is required even if the file records an absolute path, as it is passed on both for
  // "$HOME" values and for the default folder.
  auto home = variable("HOME");
  if (!home) return std::nullopt;
  return webhost::user_folder(key, recorded_user_folder(key, *home), *home);
}

std::optional<std::string> executable_folder() {
  auto executable = base::executable_path();
  if (!executable) return std::nullopt;
  return std::filesystem::path(*executable).parent_path().string();
}

// The folder under `key` as the system gives it: bytes, not necessarily UTF-8.
std::optional<std::string> system_folder(std::string_view key) {
  if (key == kExecutableDirectory) return executable_folder();
  if (key == kTemporaryDirectory) return variable("TMPDIR").value_or(std::string(kDefaultTemp));
  if (key == "HOME") return variable("HOME");
  for (const auto& base : kBaseVariables) {
    // Returns even when the base variable yields nothing, so an unset XDG_RUNTIME_DIR is none and
    // is not looked up as a user folder.
    if (base.name == key) return base_folder(base);
  }
  return user_folder(key);
}

}  // namespace

std::optional<std::string> XdgFolders::folder(std::string_view key) const {
  auto found = system_folder(key);
  if (!found) return std::nullopt;
  return base::path_text(std::filesystem::path(std::move(*found)));
}

const FolderSource& host_folders() {
  static const XdgFolders folders;
  return folders;
}

}  // namespace commands::path
