/*
 * Holds one table of system-dependent values per system and composes custom scheme origins and
 * paths from such values. Both tables are compiled everywhere; only the choice of the host's table
 * depends on the build target. Each table is built on the first call for it and stays until the
 * program ends, so the returned references can be kept.
 */
#include "webhost/platform_profile.h"

namespace webhost {

namespace {

constexpr std::string_view kLocalhost = "localhost";

// The profile keeps the three views without copying their text, so they must refer to storage that
// outlives it, as string literals do.
PlatformProfile make_profile(std::string_view os_name, std::string_view separator,
                             std::string_view delimiter, CustomSchemeForm form,
                             std::vector<LocalDataSource> local_data_sources,
                             PathStyle path_style) {
  // The values are matched to members by position, so their order must follow the struct; swapping
  // the separator and the delimiter would still compile.
  return PlatformProfile{
      os_name,
      separator,
      delimiter,
      form,
      custom_scheme_origin(form, kAppSchemeName, false),
      custom_scheme_origin(form, kAppSchemeName, true),
      std::move(local_data_sources),
      path_style,
  };
}

}  // namespace

const PlatformProfile& windows_profile() {
  static const PlatformProfile profile =
      make_profile("windows", "\\", ";", CustomSchemeForm::LocalhostSubdomain,
                   {{"LOCALAPPDATA", "", false}}, PathStyle::Windows);
  return profile;
}

const PlatformProfile& linux_profile() {
  // The XDG base directory rules: a relative XDG_DATA_HOME is ignored.
  static const PlatformProfile profile = [] {
    // The order of the sources is their priority. With XDG_DATA_HOME "data" and HOME "/home/u",
    // the first is skipped as relative and the folder is "/home/u/.local/share".
    PlatformProfile posix = make_profile(
        "linux", "/", ":", CustomSchemeForm::OwnScheme,
        {{"XDG_DATA_HOME", "", true}, {"HOME", "/.local/share", false}}, PathStyle::Posix);
    posix.replied_messages = true;  // WebKitGTK's script message handlers with reply
    return posix;
  }();
  return profile;
}

const PlatformProfile& host_profile() {
#if defined(_WIN32)
  return windows_profile();
#elif defined(__linux__)
  return linux_profile();
#else
#error "no platform profile for this system"
#endif
}

CustomSchemeOriginForm custom_scheme_origin_form(CustomSchemeForm form, bool https) {
  if (form == CustomSchemeForm::LocalhostSubdomain) {
    return {std::string(https ? "https://" : "http://"), "." + std::string(kLocalhost)};
  }
  return {"", "://" + std::string(kLocalhost)};
}

std::string custom_scheme_origin(CustomSchemeForm form, std::string_view name, bool https) {
  const CustomSchemeOriginForm around = custom_scheme_origin_form(form, https);
  return around.before_name + std::string(name) + around.after_name;
}

const std::string& app_scheme_origin(const PlatformProfile& profile, bool https) {
  return https ? profile.app_scheme_origin_https : profile.app_scheme_origin_http;
}

std::string join_path(const PlatformProfile& profile, std::string_view folder,
                      std::string_view name) {
  std::string joined(folder);
  // An empty folder gets a separator too, so "" and "a" give "/a" on Linux, a path at the root.
  if (!joined.ends_with(profile.path_separator)) joined.append(profile.path_separator);
  return joined.append(name);
}

}  // namespace webhost
