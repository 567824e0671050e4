/*
 * Checks which rows resolve_access returns for a caller's labels and origin. Each test fills a
 * GrantTable by hand and asks through the resolve helper, which supplies a local window "main"
 * with the web view "main-view" unless told otherwise. No value means refusal; otherwise the
 * result is the list of allow rows that fit. Allow rows are judged by origin and label, deny rows
 * by origin alone.
 */
#include "bridge/access.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace bridge {
namespace {

constexpr const char* kCommand = "plugin:window|set_title";

// The scope is a plain number here, which lets a test tell apart rows that are otherwise alike.
AccessRow local_row(std::vector<std::string> windows, std::vector<std::string> webviews = {},
                    std::optional<std::uint64_t> scope = std::nullopt) {
  return AccessRow{LocalContext{}, std::move(windows), std::move(webviews), scope};
}

// Both label lists accept anything, so only the origin can keep such a row from matching.
AccessRow remote_row(std::vector<std::string> patterns) {
  return AccessRow{RemoteContext{std::move(patterns)}, {"*"}, {"*"}, std::nullopt};
}

Origin remote(const char* page) {
  return RemoteOrigin{base::parse_url(page).value()};
}

std::optional<std::vector<AccessRow>> resolve(const GrantTable& grants,
                                              const Origin& origin = LocalOrigin{},
                                              const char* window = "main",
                                              const char* webview = "main-view") {
  return resolve_access(grants, kCommand, window, webview, origin);
}

TEST(AccessTest, RefusesWithoutAnAllowRow) {
  EXPECT_EQ(resolve({}), std::nullopt);
  GrantTable grants;
  // The keys are near misses: one letter short, one part too long, and another command of the same
  // plugin. Even with rows open to any window they must not help, because the command is looked up
  // as a whole.
  grants.allowed_commands["plugin:window|set_titl"].push_back(local_row({"*"}));
  grants.allowed_commands["plugin:window|set_title|x"].push_back(local_row({"*"}));
  grants.allowed_commands["plugin:window|close"].push_back(local_row({"*"}));
  EXPECT_EQ(resolve(grants), std::nullopt);
  // Indexing creates the key with an empty list, which must be refused just like an absent key.
  grants.allowed_commands[kCommand];  // a key without rows
  EXPECT_EQ(resolve(grants), std::nullopt);
}

TEST(AccessTest, KeepsTheAllowRowsThatFitInTheirOrder) {
  GrantTable grants;
  auto& rows = grants.allowed_commands[kCommand];
  rows = {
      local_row({"main"}, {}, 1),
      local_row({"settings"}, {}, 2),
      local_row({}, {"main-*"}, 3),
      remote_row({"https://*"}),
      local_row({"settings"}, {"main-view"}, 4),
  };
  // Row 1 names another window and row 3 is for remote pages. Row 4 names another window too, but
  // its web view label fits, and one of the two is enough.
  EXPECT_EQ(resolve(grants), (std::vector<AccessRow>{rows[0], rows[2], rows[4]}));
}

TEST(AccessTest, MatchesEitherLabelByGlob) {
  struct Case {
    std::vector<std::string> windows;
    std::vector<std::string> webviews;
    bool granted;
  };
  // The caller is the window "main" with the web view "main-view".
  const Case cases[] = {
      {{"main"}, {}, true},
      {{"*"}, {}, true},
      {{"ma?n"}, {}, true},
      {{"[a-m]ain"}, {}, true},
      {{"[!m]ain"}, {}, false},
      {{"MAIN"}, {}, false},
      {{"main-view"}, {}, false},  // a window pattern does not match the web view's label
      {{}, {"main-view"}, true},
      {{}, {"main"}, false},  // ... nor a web view pattern the window's
      {{}, {"*-view"}, true},
      {{"nope"}, {"main-view"}, true},
      {{"main"}, {"nope"}, true},
      {{"nope"}, {"nope"}, false},
      {{}, {}, false},
  };
  // The result is a yes when either list has a glob that fits its own label. An empty list matches
  // nothing, so two empty lists refuse.
  for (const auto& c : cases) {
    GrantTable grants;
    grants.allowed_commands[kCommand].push_back(local_row(c.windows, c.webviews));
    EXPECT_EQ(resolve(grants).has_value(), c.granted)
        << ::testing::PrintToString(c.windows) << " " << ::testing::PrintToString(c.webviews);
  }
}

TEST(AccessTest, DenyRowsWinOnTheOriginAlone) {
  GrantTable grants;
  grants.allowed_commands[kCommand].push_back(local_row({"*"}));
  ASSERT_TRUE(resolve(grants).has_value());
  // Labels play no part in denial: a deny row for another window still refuses.
  grants.denied_commands[kCommand].push_back(local_row({"another-window"}, {"another-view"}));
  EXPECT_EQ(resolve(grants), std::nullopt);
  // Asking with the very labels of the deny row gives the same refusal, so the labels make no
  // difference in either direction.
  EXPECT_EQ(resolve(grants, LocalOrigin{}, "another-window", "another-view"), std::nullopt);
}

TEST(AccessTest, ContextsMatchOnlyTheirKindOfOrigin) {
  GrantTable local_grant;
  local_grant.allowed_commands[kCommand].push_back(local_row({"*"}));
  EXPECT_EQ(resolve(local_grant, remote("https://app.velmora.example/desktop")), std::nullopt);

  // A remote deny row never refuses a local caller, whatever its patterns, even broken ones.
  GrantTable remote_deny = local_grant;
  // Three kinds of remote row are tried at once: a valid pattern, one that cannot compile, and no
  // pattern at all. The grant copied from local_grant must survive them together.
  remote_deny.denied_commands[kCommand].push_back(remote_row({"https://evil.example/*"}));
  remote_deny.denied_commands[kCommand].push_back(remote_row({"((("}));
  remote_deny.denied_commands[kCommand].push_back(remote_row({}));
  EXPECT_TRUE(resolve(remote_deny).has_value());

  // A local deny row does not refuse a remote caller; here nothing grants it either.
  GrantTable local_deny;
  local_deny.denied_commands[kCommand].push_back(local_row({"*"}));
  local_deny.allowed_commands[kCommand].push_back(local_row({"*"}));
  EXPECT_EQ(resolve(local_deny, remote("https://app.velmora.example/")), std::nullopt);
}

}  // namespace
}  // namespace bridge
