#pragma once
// The first address of a web view and the origin the host attributes to it.

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/url.h"
#include "webhost/platform_profile.h"
#include "webhost/window_attributes.h"

namespace webhost {

// The page path that stands for the base address itself.
inline constexpr std::string_view kIndexPage = "index.html";
inline constexpr std::string_view kDataUrlRefused =
    "data URLs are not supported without the `webview-data-url` feature.";

// The address application pages are resolved against: the configured front end, or, when
// the application has none, the app scheme's origin in the window's http or https form.
base::Result<base::Url> base_address(const std::optional<base::Url>& front_end, bool https,
                                     const PlatformProfile& profile);

// The first address of a web view. An application page "index.html" is the base address
// unchanged; any other page path is resolved against it as a relative URL (so it replaces the
// base's last path segment). External and custom-scheme addresses are taken as given. A data
// URL is refused.
base::Result<base::Url> first_address(const WindowUrl& url,
                                      const std::optional<base::Url>& front_end, bool https,
                                      const PlatformProfile& profile);

// The origin of a web view whose first address is `address`: "null" for data URLs and for
// http(s) URLs without a host, "scheme://host[:port]" for other http(s) URLs (the port only
// when the address names one that is not the default), and for every other scheme the origin
// through which the profile reaches that scheme as a custom scheme.
std::string window_origin(const base::Url& address, bool https, const PlatformProfile& profile);

}  // namespace webhost
