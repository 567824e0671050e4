/*
 * Builds the command line and the language tag that a web view's browser runtime starts with. The
 * arguments grow in one string, each optional piece bringing its own leading space, and a proxy
 * address has to pass URL parsing and the scheme table before it is added. The language takes a
 * separate path that cuts, checks and rewrites a locale name.
 */
#include "webhost/browser_args.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>

#include "base/ascii.h"
#include "base/url.h"

namespace webhost {

namespace {

// The proxy schemes the runtime takes, with the port a proxy address without one means.
struct ProxyScheme {
  std::string_view scheme;
  std::uint16_t usual_port;
};

constexpr ProxyScheme kProxySchemes[] = {
    {"http", 80},
    {"socks5", 1080},
};

const ProxyScheme* proxy_scheme(std::string_view scheme) {
  const auto found = std::find_if(std::begin(kProxySchemes), std::end(kProxySchemes),
                                  [&](const ProxyScheme& entry) { return entry.scheme == scheme; });
  return found == std::end(kProxySchemes) ? nullptr : found;
}

std::optional<std::string> proxy_argument(std::string_view proxy_url) {
  auto url = base::parse_url(proxy_url);
  if (!url || url->hostname().empty()) return std::nullopt;
  const ProxyScheme* scheme = proxy_scheme(url->scheme());
  if (!scheme) return std::nullopt;
  const std::uint16_t port = url->port_number().value_or(scheme->usual_port);
  return " --proxy-server=" + url->scheme() + "://" + url->hostname() + ":" + std::to_string(port);
}

std::string default_arguments(const std::optional<std::string>& proxy_url, bool autoplay) {
  std::string arguments(kDefaultBrowserFeatures);
  if (autoplay) arguments += kAutoplayArgument;
  if (proxy_url) arguments += proxy_argument(*proxy_url).value_or("");
  return arguments;
}

bool is_locale_name_char(unsigned char c) {
  return base::ascii::is_alnum(c) || c == '_' || c == '-';
}

}  // namespace

std::string browser_arguments(const WindowAttributes& attributes, bool autoplay) {
  // A string that is set but empty still counts and gives an empty command line.
  if (attributes.additional_browser_args) return *attributes.additional_browser_args;
  return default_arguments(attributes.proxy_url, autoplay);
}

std::string browser_language(std::string_view locale) {
  const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
  // all_of is true for an empty range, so the empty name needs its own test. "C.UTF-8" has already
  // been cut to "C" here.
  if (name.empty() || name == "C" || name == "POSIX" ||
      !std::all_of(name.begin(), name.end(), is_locale_name_char)) {
    return std::string(kFallbackBrowserLanguage);
  }
  std::string language(name);
  std::replace(language.begin(), language.end(), '_', '-');
  return language;
}

}  // namespace webhost
