#pragma once
// The web view's profile folder: where the browser runtime keeps cookies, storage and caches.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "webhost/platform_profile.h"

namespace webhost {

inline constexpr std::string_view kUnknownLocalDataFolder =
    "could not find the local application data folder";

// Reads one environment variable; nothing when it is not set.
using EnvLookup = std::function<std::optional<std::string>(std::string_view)>;

// The process environment.
std::optional<std::string> process_environment(std::string_view name);

// The user's local application-data folder from the profile's sources, the first that applies
// (Linux: $XDG_DATA_HOME when absolute, else $HOME/.local/share; Windows: %LOCALAPPDATA%);
// empty when none applies.
std::string local_data_root(const PlatformProfile& profile, const EnvLookup& env);

// The window's data directory when set; otherwise `local_data_root` joined with `identifier`.
// Fails with kUnknownLocalDataFolder when that is needed and empty.
base::Result<std::string> resolve_profile_folder(const std::optional<std::string>& data_directory,
                                                 std::string_view local_data_root,
                                                 std::string_view identifier,
                                                 const PlatformProfile& profile);

// Creates `path` and its missing parents; an existing folder is fine. Fails with the system's
// text, also when `path` or a parent exists and is not a folder.
base::Status create_folder_with_parents(const std::string& path);

}  // namespace webhost
