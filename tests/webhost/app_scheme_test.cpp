#include "webhost/app_scheme.h"

#include <gtest/gtest.h>

#include <string>

#include "webhost/scheme_routing.h"

namespace webhost {
namespace {

constexpr const char* kOrigin = "https://app.velmora.example";

std::vector<std::uint8_t> bytes(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::string text_of(const webhost::ResponseBody& body) {
  return std::string(body.begin(), body.end());
}

TEST(AppSchemeTest, AssetPathFromRequestUrl) {
  struct Case {
    const char* url;
    const char* path;
  };
  const Case cases[] = {
      {"corvane://localhost", "index.html"},
      {"corvane://localhost/", "index.html"},
      {"corvane://localhost/app.js", "app.js"},
      {"corvane://localhost/a%20b/", "a b"},
      {"corvane://localhost/x?q=1#f", "x"},
      {"corvane://localhost/x#f?q=1", "x"},
      {"corvane://localhost/?q", "index.html"},
      {"corvane://localhost/dir/page/", "dir/page"},
      // Only one slash is dropped at each end.
      {"corvane://localhost//x//", "/x/"},
      // Slashes and "?" that were percent-encoded are decoded after the cuts.
      {"corvane://localhost/a%2F", "a/"},
      {"corvane://localhost/what%3F", "what?"},
      {"corvane://localhost/%C3%A9t%C3%A9", "\xC3\xA9t\xC3\xA9"},
      // Bytes that are not UTF-8 become U+FFFD.
      {"corvane://localhost/%FFx", "\xEF\xBF\xBDx"},
      // Anything outside the app scheme's root has an empty path.
      {"corvane://other/x", "index.html"},
      {"http://corvane.localhost/x", "index.html"},
      {"ipc://localhost/x", "index.html"},
  };
  for (const auto& [url, path] : cases) EXPECT_EQ(asset_path(url), path) << url;
}

TEST(AppSchemeTest, EmptyTableAnswersNotFound) {
  struct Case {
    const char* url;
    const char* body;
  };
  const Case cases[] = {
      {"corvane://localhost/", "asset not found: index.html"},
      {"corvane://localhost", "asset not found: index.html"},
      {"corvane://localhost/a%20b/", "asset not found: a b"},
      {"corvane://localhost/app.js?v=2", "asset not found: app.js"},
  };
  for (const auto& [url, body] : cases) {
    const SchemeResponse response = serve_asset({}, url, kOrigin, {});
    EXPECT_EQ(response.status, 500) << url;
    EXPECT_EQ(response.headers, (HeaderList{{"Access-Control-Allow-Origin", kOrigin},
                                            {"Content-Type", "text/plain"}}))
        << url;
    EXPECT_EQ(text_of(response.body), body) << url;
  }
}

TEST(AppSchemeTest, OtherHostOnWindowsIsNotFoundForIndex) {
  // "http://corvane.other/..." is intercepted, but its rewritten URL is not under the root.
  const AssetTable assets = {{"page", bytes("p")}};
  const std::vector<CustomScheme> schemes = {
      {"corvane", make_app_scheme_handler(assets, kOrigin, {})}};
  auto route = route_scheme_request(schemes, "http://corvane.other/page", false, windows_profile());
  ASSERT_TRUE(route.has_value());
  SchemeResponse response;
  route->scheme->handler(SchemeRequest{"GET", route->url, {}, {}, {}},
                         [&](SchemeResponse r) { response = std::move(r); });
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(text_of(response.body), "asset not found: index.html");
}

TEST(AppSchemeTest, LooksUpPathThenHtmlThenIndexThenRootIndex) {
  const AssetTable assets = {
      {"x", bytes("x")},
      {"about", bytes("about")},
      {"about.html", bytes("about.html")},
      {"guide.html", bytes("guide.html")},
      {"both.html", bytes("both.html")},
      {"both/index.html", bytes("both/index.html")},
      {"docs/index.html", bytes("docs/index.html")},
      {"index.html", bytes("index.html")},
  };
  struct Case {
    const char* url;
    const char* body;
  };
  const Case cases[] = {
      {"corvane://localhost/x?q=1#f", "x"},
      {"corvane://localhost/about", "about"},
      {"corvane://localhost/guide", "guide.html"},
      {"corvane://localhost/guide/", "guide.html"},
      {"corvane://localhost/docs", "docs/index.html"},
      {"corvane://localhost/docs/", "docs/index.html"},
      {"corvane://localhost/both", "both.html"},
      {"corvane://localhost/", "index.html"},
      {"corvane://localhost/missing", "index.html"},
  };
  for (const auto& [url, body] : cases) {
    const SchemeResponse response = serve_asset(assets, url, kOrigin, {});
    EXPECT_EQ(response.status, 200) << url;
    EXPECT_EQ(text_of(response.body), body) << url;
  }
}

TEST(AppSchemeTest, FoundEntriesCarryTheirContentTypeAndOrigin) {
  const AssetTable assets = {
      {"index.html", bytes("<!doctype html>")},
      {"app.js", bytes("export {}")},
      {"styles/site.css", bytes("body{}")},
      {"logo", bytes("\x89PNG\r\n\x1a\n....")},
  };
  struct Case {
    const char* url;
    const char* type;
  };
  const Case cases[] = {
      {"corvane://localhost/", "text/html"},
      {"corvane://localhost/app.js", "text/javascript"},
      {"corvane://localhost/styles/site.css", "text/css"},
      {"corvane://localhost/logo", "image/png"},
  };
  for (const auto& [url, type] : cases) {
    const SchemeResponse response = serve_asset(assets, url, kOrigin, {});
    EXPECT_EQ(response.status, 200) << url;
    EXPECT_EQ(response.headers,
              (HeaderList{{"Access-Control-Allow-Origin", kOrigin}, {"Content-Type", type}}))
        << url;
  }
}

TEST(AppSchemeTest, ExtraHeadersComeFirstAndCannotDuplicateTheSetOnes) {
  const HeaderList extra = {
      {"X-Frame-Options", "DENY"},
      {"access-control-allow-origin", "*"},
      {"content-type", "text/html"},
  };
  const SchemeResponse response = serve_asset({}, "corvane://localhost/", kOrigin, extra);
  EXPECT_EQ(response.headers, (HeaderList{
                                  {"X-Frame-Options", "DENY"},
                                  {"access-control-allow-origin", kOrigin},
                                  {"content-type", "text/plain"},
                              }));
}

TEST(AppSchemeTest, HandlerAnswersEachRequestOnceWithTheServedResponse) {
  SchemeHandler handler =
      make_app_scheme_handler({{"a.txt", bytes("A")}}, kOrigin, {{"X-Extra", "1"}});
  int answers = 0;
  SchemeResponse answer;
  handler(SchemeRequest{"GET", "corvane://localhost/a.txt", {}, {}, {}}, [&](SchemeResponse r) {
    ++answers;
    answer = std::move(r);
  });
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.headers, (HeaderList{{"X-Extra", "1"},
                                        {"Access-Control-Allow-Origin", kOrigin},
                                        {"Content-Type", "text/plain"}}));
  EXPECT_EQ(text_of(answer.body), "A");
}

}  // namespace
}  // namespace webhost
