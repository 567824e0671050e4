#pragma once
// The platform profile: the few page-visible values that depend on the operating system,
// in one table per system. The build picks the host's profile; nothing else in the code asks
// which system it runs on, so the Windows values can be checked on any host.

#include <string>
#include <string_view>
#include <vector>

namespace webhost {

// The name of the scheme that serves the application's own files.
inline constexpr std::string_view kAppSchemeName = "corvane";

// How a page reaches a custom scheme NAME.
enum class CustomSchemeForm {
  LocalhostSubdomain,  // "http://NAME.localhost/..." ("https://" in the https form)
  OwnScheme,           // "NAME://localhost/..."
};

// One place the local application-data folder may come from: an environment variable,
// optionally followed by a fixed sub-path. A source applies when the variable is set, not
// empty, and (with `must_be_absolute`) starts with "/".
struct LocalDataSource {
  std::string_view variable;
  std::string_view suffix;
  bool must_be_absolute = false;
};

// Which lexical rules paths follow: drive letters, "\\" and "/" separators, network and
// verbatim prefixes and reserved device names, or a single "/" separator and one root.
enum class PathStyle { Windows, Posix };

struct PlatformProfile {
  std::string_view os_name;         // as the page scripts report it
  std::string_view path_separator;  // between the components of one path
  std::string_view path_delimiter;  // between the paths of a path list
  CustomSchemeForm custom_scheme_form;
  // The app scheme's origin as pages see it, in the http and https forms.
  std::string app_scheme_origin_http;
  std::string app_scheme_origin_https;
  // Where the local application-data folder comes from, first match wins.
  std::vector<LocalDataSource> local_data_sources;
  PathStyle path_style = PathStyle::Posix;
  // Whether the web view can answer a page message with a reply, so that the page scripts
  // send small calls that way (the host still decides per web view whether it offers it).
  bool replied_messages = false;
};

const PlatformProfile& windows_profile();
const PlatformProfile& linux_profile();
// The profile of the system this program is built for.
const PlatformProfile& host_profile();

// A custom scheme's origin as the text around the scheme's name: "http://" (or "https://")
// and ".localhost" in the subdomain form, nothing and "://localhost" in the own-scheme form,
// where the https flag has no meaning.
struct CustomSchemeOriginForm {
  std::string before_name;
  std::string after_name;
};
CustomSchemeOriginForm custom_scheme_origin_form(CustomSchemeForm form, bool https);

// The origin through which pages reach the custom scheme `name`: "http://NAME.localhost"
// (or "https://...") in the subdomain form, "NAME://localhost" in the own-scheme form.
std::string custom_scheme_origin(CustomSchemeForm form, std::string_view name, bool https);
// The app scheme's origin in the profile's http or https form.
const std::string& app_scheme_origin(const PlatformProfile& profile, bool https);

// `folder` and `name` joined with the profile's separator (none added when `folder` already
// ends with it).
std::string join_path(const PlatformProfile& profile, std::string_view folder,
                      std::string_view name);

}  // namespace webhost
