/*
 * Fills the configuration record from constants compiled into the program; nothing here reads a
 * file or the environment. The two built-in addresses are parsed on each build, and a failure
 * comes back as an error result for the caller to handle. build_configuration() stores the version
 * as plain text while build_package_info() parses the same constant, so a malformed version fails
 * only the latter.
 */
#include "app/config.h"

#include "app/front_end_address.h"
#ifndef VELMORA_VERSION
#error "VELMORA_VERSION is the project's version; the build sets it"
#endif
#ifndef VELMORA_DEVELOPMENT
// A build that sets nothing gets 0, and active_front_end() then returns the production address.
#define VELMORA_DEVELOPMENT 0
#endif

namespace app {

namespace {

constexpr std::string_view kProductName = "Velmora";
constexpr std::string_view kVersion = VELMORA_VERSION;
constexpr std::string_view kIdentifier = "com.velmora.desktop";
constexpr std::string_view kDevelopmentServerAddress = "http://127.0.0.1:3001/desktop";
constexpr bool kDevelopmentBuild = VELMORA_DEVELOPMENT;

// These paths are also the lookup keys in app/icons.cpp; a name added here without an entry there
// makes icon_file() return an empty span.
const std::vector<std::string> kIconList = {
    "icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
    "icons/icon.icns", "icons/icon.ico",
};

// Puts the offending text into the message, because build_section() parses two addresses and
// passes either error on unchanged.
base::Result<base::Url> parse_built_in_address(std::string_view text) {
  auto url = base::parse_url(text);
  if (!url) return base::fail("built-in address `" + std::string(text) + "`: " + url.message());
  return url;
}

base::Result<BuildSection> build_section() {
  auto development = parse_built_in_address(kDevelopmentServerAddress);
  if (!development) return development.error();
  auto front_end = parse_built_in_address(built_in_front_end_address());
  if (!front_end) return front_end.error();
  // The values follow the field order of BuildSection. The two fields after the body limit are
  // left to their defaults: child_webviews false, direct_calls true.
  return BuildSection{std::move(development).value(), std::move(front_end).value(),
                      kDevelopmentBuild, webhost::kMaxBodyBytes};
}

}  // namespace

webhost::WindowAttributes main_window_settings() {
  webhost::WindowAttributes main;
  main.label = "main";
  main.url = {webhost::WindowUrl::Kind::App, "index.html"};
  main.title = "Velmora";
  main.width = 1200;
  main.height = 800;
  main.min_width = 800;
  main.min_height = 600;
  main.center = true;
  main.resizable = true;
  return main;
}

// The pointer leads into the plugins map, so it must not be used after the entry or the whole
// record is gone.
const base::Json* Configuration::plugin_settings(const std::string& name) const {
  auto found = plugins.find(name);
  return found == plugins.end() ? nullptr : &found->second;
}

base::Result<Configuration> build_configuration() {
  auto build = build_section();
  if (!build) return build.error();

  Configuration config;
  config.identity = {std::string(kProductName), std::string(kVersion), std::string(kIdentifier),
                     std::nullopt};
  config.app.windows.push_back(main_window_settings());
  config.build = std::move(build).value();
  config.bundle.icons = kIconList;
  // The only plugin given settings here; plugin_settings() returns null for any other name.
  config.plugins["shell"] = base::Json{{"open", true}};
  return config;
}

base::Result<PackageInfo> build_package_info() {
  auto version = base::parse_version(kVersion);
  if (!version) return base::fail("package version: " + version.message());
  return PackageInfo{std::string(kProductName), std::move(version).value(), "Velmora",
                     "Velmora Desktop App", "velmora"};
}

}  // namespace app
