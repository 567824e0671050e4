#pragma once
// The configuration record: every setting of the program, fixed when it is built and
// read-only at run time. build_configuration() fills it; the context owns it.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "base/semver.h"
#include "base/url.h"
#include "webhost/body_limit.h"
#include "webhost/window_attributes.h"

namespace app {

struct Identity {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::optional<std::string> main_binary_name;
};

enum class BridgePattern { Brownfield };

struct AssetProtocol {
  bool enabled = false;
  std::vector<std::string> allowed_paths;
};

struct SecuritySettings {
  std::optional<std::string> content_security_policy;
  std::optional<std::string> development_content_security_policy;
  bool freeze_prototype = false;
  bool modify_asset_policies = false;
  AssetProtocol asset_protocol;
  BridgePattern pattern = BridgePattern::Brownfield;
  std::vector<std::string> capabilities;
  std::optional<base::Json> extra_response_headers;
};

struct AppSection {
  std::vector<webhost::WindowAttributes> windows;
  SecuritySettings security;
  std::optional<std::string> tray_icon;
  bool macos_private_api = false;
  bool global_page_api = true;
  bool gtk_application_id = false;
};

struct BuildSection {
  base::Url development_server;
  base::Url front_end;
  // Set in a development build: windows show the development server's front end.
  bool development = false;
  // The largest ipc request body or post-message text a page may send.
  std::size_t max_body_bytes = webhost::kMaxBodyBytes;
  // Whether pages may add web views to existing windows (the web view command
  // create_webview). Off in the program; test hosts turn it on.
  bool child_webviews = false;
  // Whether small calls may take the direct path where the web view offers it (messages
  // answered with a reply). On in the program; tests turn it off to run the other paths.
  bool direct_calls = true;

  // The address the application's pages are served from in this build.
  const base::Url& active_front_end() const { return development ? development_server : front_end; }
};

enum class WebviewInstallMode { DownloadBootstrapper };

struct BundleSection {
  std::vector<std::string> icons;
  WebviewInstallMode webview_install_mode = WebviewInstallMode::DownloadBootstrapper;
  bool webview_install_silent = true;
  std::optional<std::vector<std::string>> external_binaries;
};

struct Configuration {
  Identity identity;
  AppSection app;
  BuildSection build;
  BundleSection bundle;
  // Settings handed to each plugin when it starts, by plugin name.
  std::map<std::string, base::Json> plugins;

  // The stored settings of one plugin, or null when it has none.
  const base::Json* plugin_settings(const std::string& name) const;
};

struct PackageInfo {
  std::string name;
  base::Version version;
  std::string authors;
  std::string description;
  std::string package_name;  // lower-case
};

// Builds the record; fails when one of the built-in addresses does not parse.
// The main window exactly as the application configures it.
webhost::WindowAttributes main_window_settings();

base::Result<Configuration> build_configuration();
base::Result<PackageInfo> build_package_info();

}  // namespace app
