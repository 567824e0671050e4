#pragma once
// Which custom schemes a web view registers, how a request the web view hands over is matched
// to its scheme, and the reason phrases of the answers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "webhost/platform_profile.h"
#include "webhost/scheme.h"

namespace webhost {

// The schemes of one web view: the window's own, then `app` and then `ipc`, each of these two
// only when no scheme already in the list has its name.
std::vector<CustomScheme> schemes_for_webview(std::vector<CustomScheme> window_own,
                                              CustomScheme app, CustomScheme ipc);

// The beginning of every URL through which a page reaches the scheme `name`: "http://NAME."
// (or "https://NAME.") in the subdomain form, "NAME://" in the own-scheme form. The web view is
// told to intercept requests whose URL starts with it.
std::string interception_prefix(const PlatformProfile& profile, std::string_view name, bool https);

// An intercepted request matched to its scheme, with the URL as the scheme's handler sees it:
// the interception prefix replaced by "NAME://" ("http://corvane.localhost/app.js" becomes
// "corvane://localhost/app.js").
struct SchemeRoute {
  const CustomScheme* scheme = nullptr;
  std::string url;
};

// The first scheme of `schemes` whose interception prefix begins `url`, or nothing.
std::optional<SchemeRoute> route_scheme_request(const std::vector<CustomScheme>& schemes,
                                                std::string_view url, bool https,
                                                const PlatformProfile& profile);

// The standard reason phrase of an HTTP status code; "Bad Request" for a code that has none.
std::string_view reason_phrase(int status);

}  // namespace webhost
