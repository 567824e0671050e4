#include "webhost/scheme_routing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace webhost {
namespace {

// A scheme whose handler answers with `marker` as its status, so tests can tell which of two
// schemes of the same name was kept.
CustomScheme scheme(std::string name, int marker = 0) {
  // The marker is captured by value, so the handler stays usable after this function has returned.
  return {std::move(name), [marker](const SchemeRequest&, const SchemeResponder& respond) {
            respond(SchemeResponse{marker, {}, {}});
          }};
}

// Reads the marker back by calling the handler with an empty request. This relies on the handler
// answering before it returns, since the responder writes to a local variable; -1 would mean that
// it never answered.
int marker_of(const CustomScheme& custom) {
  int status = -1;
  custom.handler(SchemeRequest{},
                 [&](const SchemeResponse& response) { status = response.status; });
  return status;
}

std::vector<std::string> names(const std::vector<CustomScheme>& schemes) {
  std::vector<std::string> out;
  out.reserve(schemes.size());
  for (const auto& s : schemes) out.push_back(s.name);
  return out;
}

using Names = std::vector<std::string>;

TEST(SchemeRoutingTest, AddsTheAppAndIpcSchemesUnlessTheWindowHasThem) {
  struct Case {
    Names own;
    Names expected;
  };
  // The order counts: the window's own schemes keep their places, then "corvane" and "ipc" follow
  // where they are missing. A window with only "ipc" therefore gets "ipc", "corvane".
  const Case cases[] = {
      {{}, {"corvane", "ipc"}},
      {{"media"}, {"media", "corvane", "ipc"}},
      {{"ipc"}, {"ipc", "corvane"}},
      {{"corvane", "media"}, {"corvane", "media", "ipc"}},
      {{"ipc", "corvane"}, {"ipc", "corvane"}},
  };
  for (const auto& [own_names, expected] : cases) {
    std::vector<CustomScheme> own;
    for (const auto& name : own_names) own.push_back(scheme(name));
    EXPECT_EQ(names(schemes_for_webview(own, scheme("corvane"), scheme("ipc"))), expected)
        << testing::PrintToString(own_names);
  }
}

TEST(SchemeRoutingTest, TheWindowsOwnSchemeOfTheSameNameIsKept) {
  // The two "ipc" schemes differ only in their markers, 1 and 3, so reading 1 back proves that the
  // window's handler was kept and the built-in one dropped.
  auto schemes = schemes_for_webview({scheme("ipc", 1)}, scheme("corvane", 2), scheme("ipc", 3));
  ASSERT_EQ(schemes.size(), 2u);
  EXPECT_EQ(marker_of(schemes[0]), 1);
  EXPECT_EQ(marker_of(schemes[1]), 2);
}

TEST(SchemeRoutingTest, InterceptionPrefixFollowsTheProfile) {
  EXPECT_EQ(interception_prefix(windows_profile(), "corvane", false), "http://corvane.");
  EXPECT_EQ(interception_prefix(windows_profile(), "corvane", true), "https://corvane.");
  EXPECT_EQ(interception_prefix(linux_profile(), "corvane", false), "corvane://");
  EXPECT_EQ(interception_prefix(linux_profile(), "corvane", true), "corvane://");
}

TEST(SchemeRoutingTest, RoutesRequestsByPrefixAndRewritesTheUrl) {
  const std::vector<CustomScheme> schemes = {scheme("media"), scheme("corvane"), scheme("ipc")};
  struct Case {
    const PlatformProfile* profile;
    bool https;
    const char* url;
    const char* scheme;  // nullptr: not routed
    const char* rewritten;
  };
  const PlatformProfile* on_windows = &windows_profile();
  const PlatformProfile* on_linux = &linux_profile();
  const Case cases[] = {
      {on_windows, false, "http://corvane.localhost/app.js", "corvane",
       "corvane://localhost/app.js"},
      {on_windows, true, "https://corvane.localhost/", "corvane", "corvane://localhost/"},
      {on_windows, false, "http://ipc.localhost/plugin%3Awindow%7Cset_title", "ipc",
       "ipc://localhost/plugin%3Awindow%7Cset_title"},
      {on_windows, false, "http://media.localhost/a?b#c", "media", "media://localhost/a?b#c"},
      // Interception needs only the prefix: any host under the scheme's name is routed.
      {on_windows, false, "http://corvane.other/x", "corvane", "corvane://other/x"},
      // The other form, another name, or the name without its dot is not routed.
      {on_windows, false, "https://corvane.localhost/", nullptr, nullptr},
      {on_windows, true, "http://corvane.localhost/", nullptr, nullptr},
      {on_windows, false, "http://corvanex.localhost/", nullptr, nullptr},
      {on_windows, false, "https://app.velmora.example/desktop", nullptr, nullptr},
      {on_windows, false, "corvane://localhost/", nullptr, nullptr},
      // Linux pages reach the schemes under their own names; the URL stays as it is.
      {on_linux, false, "corvane://localhost/app.js", "corvane", "corvane://localhost/app.js"},
      {on_linux, true, "ipc://localhost/x", "ipc", "ipc://localhost/x"},
      {on_linux, false, "http://corvane.localhost/", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    auto route = route_scheme_request(schemes, c.url, c.https, *c.profile);
    SCOPED_TRACE(std::string(c.url) + " on " + std::string(c.profile->os_name));
    // An unrouted case must leave the loop body here, because its nullptr texts cannot be compared
    // with strings below.
    if (c.scheme == nullptr) {
      EXPECT_FALSE(route.has_value());
      continue;
    }
    // Stops the test before an empty route is dereferenced.
    ASSERT_TRUE(route.has_value());
    EXPECT_EQ(route->scheme->name, c.scheme);
    EXPECT_EQ(route->url, c.rewritten);
  }
}

TEST(SchemeRoutingTest, ReasonPhrases) {
  struct Case {
    int status;
    const char* phrase;
  };
  const Case cases[] = {
      {200, "OK"},
      {204, "No Content"},
      {301, "Moved Permanently"},
      {400, "Bad Request"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {418, "I'm a teapot"},
      {425, "Too Early"},
      {500, "Internal Server Error"},
      {511, "Network Authentication Required"},
      // Codes without a phrase.
      {0, "Bad Request"},
      {299, "Bad Request"},
      {599, "Bad Request"},
      {-1, "Bad Request"},
  };
  // A code without a phrase gets "Bad Request" whatever its range, so even 599 does not read as a
  // server error.
  for (const auto& [status, phrase] : cases) EXPECT_EQ(reason_phrase(status), phrase) << status;
}

}  // namespace
}  // namespace webhost
