#pragma once
// The scripts the bridge installs into every page, rendered from the templates in
// bridge/scripts/, and the list a web view is created with.

#include <string>
#include <string_view>
#include <vector>

#include "webhost/platform_profile.h"
#include "webhost/webview.h"

namespace bridge {

// The one statement that freezes Object.prototype when the configuration asks for it.
inline constexpr std::string_view kFreezePrototypeStatement = "Object.freeze(Object.prototype)";

struct ScriptSettings {
  const webhost::PlatformProfile& profile;
  // The run's invoke key; render_invoke_script turns it into the invoke script once per run.
  std::string invoke_key;
  // Whether the web view reaches custom schemes over https ("https://NAME.localhost").
  bool https = false;
  // Whether Object.prototype is frozen before the bridge's core runs.
  bool freeze_prototype = false;
};

// The invoke script with the run's invoke key; rendered once per run.
std::string render_invoke_script(const webhost::PlatformProfile& profile,
                                 std::string_view invoke_key);

// The script list of a web view, in installation order: bootstrap, invoke, metadata, init
// wrapper, the plugins' scripts (in the order given, with their own flags), the global API
// bundles, then the web view's own scripts as given. The bridge's scripts and the bundles run
// in the main frame only.
std::vector<webhost::PageScript> page_script_list(
    const ScriptSettings& settings, std::string_view rendered_invoke_script,
    std::string_view window_label, std::string_view webview_label,
    const std::vector<webhost::PageScript>& plugin_scripts,
    const std::vector<std::string>& global_api_bundles,
    const std::vector<webhost::PageScript>& webview_own_scripts);

// The page API library's bundles, in the order the page runs them: the core bundle, which
// makes the global `__CORVANE__`, then the shell bundle, which adds its `shell` namespace.
std::vector<std::string> global_api_bundles();

// The initialisation scripts of the core plugins "path", "event" and "window".
std::string path_constants_script(const webhost::PlatformProfile& profile);
std::string event_plugin_script();
std::string drag_region_script(const webhost::PlatformProfile& profile);

// The parts of the script list, each rendered on its own (the list uses them; the script
// tests load them one by one).
std::string bootstrap_script();
std::string metadata_script(std::string_view window_label, std::string_view webview_label);
std::string init_wrapper_script(const ScriptSettings& settings);
std::string pattern_script();
std::string ipc_dispatcher_script();
std::string core_script(const webhost::PlatformProfile& profile, bool https);
std::string event_initialization_script();

}  // namespace bridge
