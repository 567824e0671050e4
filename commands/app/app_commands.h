#pragma once
// The application commands, plugin "app":
//   name, version, identifier     the configuration's facts (AppFacts)
//   corvane_version               the host framework's version, kFrameworkVersion
//   bundle_type                   the installer kind of the bundle marker, or null
//                                 (commands/app/bundle_marker.h); read from the executable
//                                 on the task pool
//   default_window_icon           the resource id of a new image in the caller's table holding
//                                 a copy of the default window icon; null when there is none
//   set_app_theme {theme}         every window's theme: null follows the system, "dark" in
//                                 any letter case is dark, any other text light
//   app_show, app_hide, set_dock_visibility {visible}, remove_data_store {uuid}
//                                 no effect on this platform; answer null
//   fetch_data_store_identifiers  an empty array
// There are no register_listener and remove_listener commands: the page library's plugin
// listeners get the command-not-found answer.

#include <string_view>

#include "commands/command.h"

namespace commands {

inline constexpr std::string_view kFrameworkVersion = "2.9.5";

const Family& app_family();

}  // namespace commands
