#include "webhost/scheme_routing.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace webhost {

namespace {

// Names are compared exactly, letter case included.
bool has_scheme(const std::vector<CustomScheme>& schemes, const std::string& name) {
  return std::any_of(schemes.begin(), schemes.end(),
                     [&](const CustomScheme& scheme) { return scheme.name == name; });
}

void add_unless_named(std::vector<CustomScheme>& schemes, CustomScheme scheme) {
  if (!has_scheme(schemes, scheme.name)) schemes.push_back(std::move(scheme));
}

std::string handler_prefix(std::string_view name) {
  return std::string(name) + "://";
}

// The phrase for a code the table does not know.
constexpr std::string_view kUnknownStatusReason = "Bad Request";

struct Reason {
  int status;
  std::string_view phrase;
};

// The registered HTTP status codes and their phrases, in code order.
constexpr Reason kReasons[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {102, "Processing"},
    {103, "Early Hints"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {207, "Multi-Status"},
    {208, "Already Reported"},
    {226, "IM Used"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Payload Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {418, "I'm a teapot"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Entity"},
    {423, "Locked"},
    {424, "Failed Dependency"},
    {425, "Too Early"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {506, "Variant Also Negotiates"},
    {507, "Insufficient Storage"},
    {508, "Loop Detected"},
    {510, "Not Extended"},
    {511, "Network Authentication Required"},
};

}  // namespace

std::vector<CustomScheme> schemes_for_webview(std::vector<CustomScheme> window_own,
                                              CustomScheme app, CustomScheme ipc) {
  // The window's own schemes are in the list first, so one named like `app` or `ipc` takes its
  // place; an `ipc` named like `app` is dropped as well.
  add_unless_named(window_own, std::move(app));
  add_unless_named(window_own, std::move(ipc));
  return window_own;
}

std::string interception_prefix(const PlatformProfile& profile, std::string_view name, bool https) {
  if (profile.custom_scheme_form == CustomSchemeForm::OwnScheme) return handler_prefix(name);
  // The closing dot ends the name, so the prefix of "app" does not begin a URL of "apple".
  return std::string(https ? "https://" : "http://") + std::string(name) + ".";
}

std::optional<SchemeRoute> route_scheme_request(const std::vector<CustomScheme>& schemes,
                                                std::string_view url, bool https,
                                                const PlatformProfile& profile) {
  for (const auto& scheme : schemes) {
    const std::string prefix = interception_prefix(profile, scheme.name, https);
    if (!url.starts_with(prefix)) continue;
    return SchemeRoute{&scheme,
                       handler_prefix(scheme.name) + std::string(url.substr(prefix.size()))};
  }
  return std::nullopt;
}

std::string_view reason_phrase(int status) {
  const auto found = std::find_if(std::begin(kReasons), std::end(kReasons),
                                  [&](const Reason& reason) { return reason.status == status; });
  // 306 is not in the table, so it gets the fallback; the view refers to constant text and stays
  // valid.
  return found == std::end(kReasons) ? kUnknownStatusReason : found->phrase;
}

}  // namespace webhost
