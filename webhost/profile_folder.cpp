/*
 * Finds the web view's profile folder and creates it. The local data root found from the
 * environment is an input to resolving the folder, and the resolved path can then be created. The
 * lookup is passed in as a function, so the root can be worked out from any set of variables.
 */
#include "webhost/profile_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/process_paths.h"

namespace webhost {

namespace {

std::optional<std::string> source_folder(const LocalDataSource& source, const EnvLookup& env) {
  auto value = env(source.variable);
  // An empty variable counts as unset; otherwise an empty HOME would give "/.local/share".
  if (!value || value->empty()) return std::nullopt;
  if (source.must_be_absolute && !value->starts_with('/')) return std::nullopt;
  return *value + std::string(source.suffix);
}

}  // namespace

std::optional<std::string> process_environment(std::string_view name) {
  // The copy supplies the terminating zero that getenv needs and a view may lack.
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string local_data_root(const PlatformProfile& profile, const EnvLookup& env) {
  for (const auto& source : profile.local_data_sources) {
    if (auto folder = source_folder(source, env)) return *folder;
  }
  return {};
}

base::Result<std::string> resolve_profile_folder(const std::optional<std::string>& data_directory,
                                                 std::string_view local_data_root,
                                                 std::string_view identifier,
                                                 const PlatformProfile& profile) {
  // A set directory is returned unchanged, even when empty, and needs no data root.
  if (data_directory) return *data_directory;
  if (local_data_root.empty()) return base::fail(std::string(kUnknownLocalDataFolder));
  return join_path(profile, local_data_root, identifier);
}

base::Status create_folder_with_parents(const std::string& path) {
  // From UTF-8: the narrow form of a path is the ANSI code page on Windows.
  const auto folder = base::path_from_utf8(path);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return base::fail(error.message());
  if (std::filesystem::is_directory(folder, error)) return {};
  // is_directory reports no error when the path exists as something else, so one is set here;
  // without it the failure would carry the text for success.
  if (!error) error = std::make_error_code(std::errc::not_a_directory);
  return base::fail(error.message());
}

}  // namespace webhost
