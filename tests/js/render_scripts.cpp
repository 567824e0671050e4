// Writes the rendered page scripts for the JavaScript tests, so that they test exactly what
// the host installs. Usage: render_scripts FOLDER PROFILE... where PROFILE is "windows" or
// "linux". For each profile, FOLDER/PROFILE/ receives one file per script, page_scripts.json
// (the whole script list of a web view, in order) and expected.json (the values the scripts
// were rendered with and the names the host uses). The two scripts of the GTK post-message
// channel (the page's window.ipc and the isolated world's forwarder) are written beside them.

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>

#include "base/json.h"
#include "bridge/channel.h"
#include "bridge/document_binding.h"
#include "bridge/page_scripts.h"
#include "bridge/protocol_names.h"
#include "platform/gtk/post_message_scripts.h"
#include "shell/open/link_interception.h"
#include "tests/support/recording_webview.h"
#include "webhost/platform_profile.h"

namespace {

// An invoke key with the characters the template escaping must get right.
constexpr std::string_view kTestInvokeKey = R"(k3y'with\back"slash)";
constexpr std::string_view kWindowLabel = "main";
constexpr std::string_view kWebviewLabel = R"(web"view'1)";

const std::map<std::string, std::function<const webhost::PlatformProfile&()>> kProfiles = {
    {"windows", webhost::windows_profile},
    {"linux", webhost::linux_profile},
};

bridge::ScriptSettings settings_for(const webhost::PlatformProfile& profile, bool https,
                                    bool freeze_prototype) {
  return {profile, std::string(kTestInvokeKey), https, freeze_prototype};
}

// The plugins' scripts in the application's registration order: the shell facility first.
std::vector<webhost::PageScript> plugin_scripts(const webhost::PlatformProfile& profile) {
  return {{shell::link_interception_script(), true},
          {bridge::path_constants_script(profile), true},
          {bridge::event_plugin_script(), true},
          {bridge::drag_region_script(profile), true}};
}

base::Json script_list_json(const webhost::PlatformProfile& profile) {
  const std::string invoke = bridge::render_invoke_script(profile, kTestInvokeKey);
  base::Json list = base::Json::array();
  for (const auto& script : bridge::page_script_list(
           settings_for(profile, false, false), invoke, kWindowLabel, kWebviewLabel,
           plugin_scripts(profile), bridge::global_api_bundles(), {})) {
    list.push_back({{"source", script.source}, {"mainFrameOnly", script.main_frame_only}});
  }
  return list;
}

base::Json names_json() {
  return {
      {"ipcScheme", bridge::kIpcSchemeName},
      {"callbackHeader", bridge::kCallbackHeader},
      {"errorHeader", bridge::kErrorHeader},
      {"invokeKeyHeader", bridge::kInvokeKeyHeader},
      {"responseHeader", bridge::kResponseHeader},
      {"responseOk", bridge::kResponseOk},
      {"fetchChannelDataCommand", bridge::kFetchChannelDataCommand},
      {"invokeKeyField", bridge::kInvokeKeyField},
      {"customProtocolBlockedOption", bridge::kCustomProtocolBlockedOption},
      {"serializeHook", bridge::kSerializeHookName},
      {"isCorvaneGlobal", bridge::kIsCorvaneGlobal},
      {"internalsGlobal", bridge::kInternalsGlobal},
      {"eventPluginInternalsGlobal", bridge::kEventPluginInternalsGlobal},
      {"listenerRegistryGlobal", bridge::kListenerRegistryGlobal},
      {"eventDispatchGlobal", bridge::kEventDispatchGlobal},
      {"dragRegionAttribute", bridge::kDragRegionAttribute},
  };
}

// Two documents' adoption scripts and a delivery bound to each, which records its document's
// name in window.delivered.
base::Json document_binding_json() {
  base::Json binding = base::Json::object();
  for (const char* name : {"first", "second"}) {
    const std::string token = std::string(name) + "-token";
    binding[std::string("adopt_") + name] = bridge::adopt_document_script(token);
    binding[std::string("bound_to_") + name] =
        bridge::document_bound_script(token, "window.delivered.push('" + std::string(name) + "')");
  }
  return binding;
}

// One batch of four messages on page channel 7, the second too large for a script (it is
// parked and fetched); `script` is what the host evaluates for it.
base::Json channel_batch_json() {
  auto webview = std::make_shared<support::RecordingWebview>("main");
  auto channel = bridge::Channel::page(7, webview, std::make_shared<bridge::ChannelDataQueue>());
  const std::string large = "\"" + std::string(bridge::kMaxScriptJsonBytes, 'x') + "\"";
  (void)channel->send_json_batch({R"("m0")", large, R"("m2")", R"({"m":3})"});
  return {{"channel", 7}, {"script", webview->scripts.at(0)}};
}

base::Json expected_json(const webhost::PlatformProfile& profile) {
  using webhost::custom_scheme_origin;
  return {
      {"osName", profile.os_name},
      {"sep", profile.path_separator},
      {"delimiter", profile.path_delimiter},
      {"invokeKey", kTestInvokeKey},
      {"windowLabel", kWindowLabel},
      {"webviewLabel", kWebviewLabel},
      {"ipcOrigin",
       custom_scheme_origin(profile.custom_scheme_form, bridge::kIpcSchemeName, false)},
      {"ipcOriginHttps",
       custom_scheme_origin(profile.custom_scheme_form, bridge::kIpcSchemeName, true)},
      {"assetOrigin", custom_scheme_origin(profile.custom_scheme_form, "asset", false)},
      {"names", names_json()},
      {"documentBinding", document_binding_json()},
      {"channelBatch", channel_batch_json()},
  };
}

std::map<std::string, std::string> rendered_files(const webhost::PlatformProfile& profile) {
  return {
      {"bootstrap.js", bridge::bootstrap_script()},
      {"invoke.js", bridge::render_invoke_script(profile, kTestInvokeKey)},
      {"metadata.js", bridge::metadata_script(kWindowLabel, kWebviewLabel)},
      {"init_wrapper.js", bridge::init_wrapper_script(settings_for(profile, false, false))},
      {"init_wrapper_frozen.js", bridge::init_wrapper_script(settings_for(profile, false, true))},
      {"pattern.js", bridge::pattern_script()},
      {"ipc_dispatcher.js", bridge::ipc_dispatcher_script()},
      {"core.js", bridge::core_script(profile, false)},
      {"core_https.js", bridge::core_script(profile, true)},
      {"event_init.js", bridge::event_initialization_script()},
      {"path_constants.js", bridge::path_constants_script(profile)},
      {"event_plugin.js", bridge::event_plugin_script()},
      {"drag_region.js", bridge::drag_region_script(profile)},
      {"link_interception.js", shell::link_interception_script()},
      {"post_message_shim.js", platform::gtk::page_ipc_shim(false)},
      {"post_message_forwarder.js", std::string(platform::gtk::kIsolatedForwarder)},
      {"corvane_core.js", bridge::global_api_bundles().at(0)},
      {"corvane_shell.js", bridge::global_api_bundles().at(1)},
      {"page_scripts.json", script_list_json(profile).dump(2)},
      {"expected.json", expected_json(profile).dump(2)},
  };
}

bool write_profile(const std::filesystem::path& folder, const webhost::PlatformProfile& profile) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::cerr << "cannot create " << folder << ": " << error.message() << "\n";
    return false;
  }
  for (const auto& [name, text] : rendered_files(profile)) {
    std::ofstream file(folder / name, std::ios::binary);
    if (!(file << text)) {
      std::cerr << "cannot write " << (folder / name) << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: render_scripts FOLDER PROFILE...\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  for (int i = 2; i < argc; ++i) {
    const auto profile = kProfiles.find(argv[i]);
    if (profile == kProfiles.end()) {
      std::cerr << "unknown profile " << argv[i] << "\n";
      return 2;
    }
    if (!write_profile(folder / profile->first, profile->second())) return 1;
  }
  return 0;
}
