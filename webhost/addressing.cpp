/*
 * Works out the address a web view starts at and the origin string that belongs to an address.
 * first_address gets its candidate from requested_address, which resolves application pages
 * against base_address and parses other kinds directly. window_origin works separately, on an
 * address already parsed. Failed parses are passed up as results, and nothing is kept between
 * calls.
 */
#include "webhost/addressing.h"

namespace webhost {

namespace {

constexpr std::string_view kNullOrigin = "null";

bool is_web_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https";
}

// A host record can be present and still be empty; both cases count as having no host.
bool has_host(const base::Url& url) {
  return url.host_record().has_value() && !url.host_record()->serialized.empty();
}

base::Result<base::Url> application_page(std::string_view path, const base::Url& base) {
  // Resolving would add the file name: a base ending in /app/ would become /app/index.html instead
  // of staying as configured.
  if (path == kIndexPage) return base;
  return base::parse_url(path, &base);
}

base::Result<base::Url> requested_address(const WindowUrl& url,
                                          const std::optional<base::Url>& front_end, bool https,
                                          const PlatformProfile& profile) {
  if (url.kind != WindowUrl::Kind::App) return base::parse_url(url.text);
  auto base = base_address(front_end, https, profile);
  if (!base) return base;
  return application_page(url.text, *base);
}

std::string web_origin(const base::Url& address) {
  std::string origin = address.scheme() + "://" + address.hostname();
  if (address.port_number()) origin += ":" + std::to_string(*address.port_number());
  return origin;
}

}  // namespace

base::Result<base::Url> base_address(const std::optional<base::Url>& front_end, bool https,
                                     const PlatformProfile& profile) {
  if (front_end) return *front_end;
  return base::parse_url(app_scheme_origin(profile, https));
}

base::Result<base::Url> first_address(const WindowUrl& url,
                                      const std::optional<base::Url>& front_end, bool https,
                                      const PlatformProfile& profile) {
  auto address = requested_address(url, front_end, https, profile);
  // The check looks at the finished address, so it also catches a data URL that came from the
  // front end or from an application path.
  if (address && address->scheme() == "data") return base::fail(std::string(kDataUrlRefused));
  return address;
}

std::string window_origin(const base::Url& address, bool https, const PlatformProfile& profile) {
  const std::string& scheme = address.scheme();
  if (scheme == "data") return std::string(kNullOrigin);
  if (is_web_scheme(scheme))
    return has_host(address) ? web_origin(address) : std::string(kNullOrigin);
  return custom_scheme_origin(profile.custom_scheme_form, scheme, https);
}

}  // namespace webhost
