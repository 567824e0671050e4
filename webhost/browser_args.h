#pragma once
// The command line and the language the browser runtime of a web view is started with.

#include <string>
#include <string_view>

#include "webhost/window_attributes.h"

namespace webhost {

inline constexpr std::string_view kDefaultBrowserFeatures =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
inline constexpr std::string_view kAutoplayArgument = " --autoplay-policy=no-user-gesture-required";
inline constexpr std::string_view kFallbackBrowserLanguage = "en-US";

// The browser arguments of a web view. A window's additionalBrowserArgs replace them
// entirely; otherwise they are the default feature switches, then the autoplay switch when
// `autoplay` is on, then " --proxy-server=SCHEME://HOST:PORT" for a proxyUrl with the scheme
// http or socks5. A proxy address without a port names the scheme's usual port (80 for http,
// 1080 for socks5); a proxy address with any other scheme, without a host, or that does not
// parse adds nothing.
std::string browser_arguments(const WindowAttributes& attributes, bool autoplay);

// The browser language for a locale name: "de_DE.UTF-8" and "de-DE" give "de-DE",
// "sr_RS@latin" gives "sr-RS". The C and POSIX locales, an empty name and a name with anything
// but letters, digits, "_" and "-" before its encoding give "en-US".
std::string browser_language(std::string_view locale);

}  // namespace webhost
