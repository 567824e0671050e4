// Access for remote pages: grant rows whose context is a set of URL patterns.

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "bridge/access.h"
#include "bridge/dispatch.h"

namespace bridge {
namespace {

// Rows are filed under this text and granted() asks about the same text, so a refusal in these
// tests comes from the rows and not from a missing key.
constexpr const char* kCommand = "plugin:window|set_title";

// The window list holds "main" and granted() asks as the window "main", so the label test is met
// and the patterns decide the outcome. The web view list can stay empty because one matching label
// is enough.
AccessRow remote_row(std::vector<std::string> patterns) {
  return AccessRow{RemoteContext{std::move(patterns)}, {"main"}, {}, std::nullopt};
}

Origin remote(const char* page) {
  return RemoteOrigin{base::parse_url(page).value()};
}

// resolve_access hands back an optional list of rows. These tests need the yes or no alone, so the
// presence of the list is the result and its content is dropped.
bool granted(const GrantTable& grants, const Origin& origin) {
  return resolve_access(grants, kCommand, "main", "main", origin).has_value();
}

// Each case gets a table with one allow row and no deny row, so the answer is exactly what that
// row's patterns say about the page.
TEST(RemoteAccessTest, AllowRowsAcceptTheUrlsTheirPatternsAccept) {
  struct Case {
    std::vector<std::string> patterns;
    const char* page;
    bool granted;
  };
  // A pattern without a port stands for the default port of its scheme, which is why 8443 is
  // refused. The trailing star takes in a query and a fragment too, as in /a/b?c#d. In
  // velmora.example.evil the text after the wildcard label is not the end of the host, so the
  // subdomain pattern does not match.
  const Case cases[] = {
      {{"https://app.velmora.example/*"}, "https://app.velmora.example/desktop", true},
      {{"https://app.velmora.example/*"}, "https://app.velmora.example/a/b?c#d", true},
      {{"https://app.velmora.example/*"}, "http://app.velmora.example/desktop", false},
      {{"https://app.velmora.example/*"}, "https://app.velmora.example:8443/desktop", false},
      {{"https://app.velmora.example/*"}, "https://evil.example/desktop", false},
      {{"https://*.velmora.example/*"}, "https://app.velmora.example/desktop", true},
      {{"https://*.velmora.example/*"}, "https://velmora.example.evil/desktop", false},
      {{"https://app.velmora.example/desktop"}, "https://app.velmora.example/desktop", true},
      {{"https://app.velmora.example/desktop"}, "https://app.velmora.example/desktop/x", false},
      // Any one pattern of the context is enough.
      {{"https://a.example/*", "https://app.velmora.example/*"},
       "https://app.velmora.example/desktop",
       true},
      // A pattern that does not compile accepts nothing; the others still count.
      {{"https://app.velmora.example/(("}, "https://app.velmora.example/desktop", false},
      {{"https://app.velmora.example/((", "https://app.velmora.example/*"},
       "https://app.velmora.example/desktop",
       true},
      {{}, "https://app.velmora.example/desktop", false},
  };
  for (const auto& c : cases) {
    GrantTable grants;
    grants.allowed_commands[kCommand].push_back(remote_row(c.patterns));
    EXPECT_EQ(granted(grants, remote(c.page)), c.granted)
        << ::testing::PrintToString(c.patterns) << " " << c.page;
  }
}

// The rows' patterns are compiled when the table is built, so the access check reads a fixed
// table; a text that is no URL pattern says why as soon as its row exists.
TEST(RemoteAccessTest, PatternsAreCompiledWhenTheContextIsMade) {
  // The order matters: compiled() is compared by position with the cases below. Port 65536 is one
  // above the highest valid port, 65535.
  const RemoteContext context({
      "https://app.velmora.example/*",
      "https://app.velmora.example/((",
      "app.velmora.example/*",
      "https://app.velmora.example:65536/*",
  });
  struct Case {
    const char* error;  // empty for a pattern that compiles
    const char* reason;
  };
  const Case cases[] = {
      {"", "a valid pattern"},
      {"invalid URL pattern: a regular expression group is empty, unclosed, capturing or not ASCII",
       "an unclosed group"},
      {"invalid URL pattern: a pattern without a protocol needs a base URL", "no protocol"},
      {"invalid URL pattern: the port is not valid", "a port out of range"},
  };
  // The loop reads compiled() by the index of the case, so a shorter list must stop the test here.
  // Equal sizes also show that a pattern that fails keeps its slot, with its error in place of a
  // compiled pattern.
  ASSERT_EQ(context.compiled().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& compiled = context.compiled()[i];
    EXPECT_EQ(compiled ? "" : compiled.message(), cases[i].error) << cases[i].reason;
  }

  // A copy of the table (as the dispatcher keeps) carries the compiled patterns along, and
  // tables compare by their pattern texts.
  GrantTable grants;
  // The row carries the context with its three failing patterns; the first pattern alone has to
  // grant the page asked for below.
  grants.allowed_commands[kCommand].push_back(AccessRow{context, {"main"}, {}, std::nullopt});
  const GrantTable copy = grants;
  EXPECT_EQ(copy, grants);
  EXPECT_TRUE(granted(copy, remote("https://app.velmora.example/desktop")));
  EXPECT_FALSE(granted(copy, remote("https://other.example/desktop")));
}

TEST(RemoteAccessTest, RemoteRowsNeverMatchALocalCaller) {
  GrantTable grants;
  // Scheme, host and path are all wildcards, so the refusal comes from the kind of origin and not
  // from a URL that fails to match.
  grants.allowed_commands[kCommand].push_back(remote_row({"*://*/*"}));
  EXPECT_FALSE(granted(grants, LocalOrigin{}));
}

// The beta page fits both the allow row and the deny row, and the denial wins. The app page fits
// the allow row alone and shows that the deny row reaches no further than its own pattern.
TEST(RemoteAccessTest, DenyRowsRefuseTheUrlsTheirPatternsAccept) {
  GrantTable grants;
  grants.allowed_commands[kCommand].push_back(remote_row({"https://*.velmora.example/*"}));
  grants.denied_commands[kCommand].push_back(remote_row({"https://beta.velmora.example/*"}));
  EXPECT_TRUE(granted(grants, remote("https://app.velmora.example/desktop")));
  EXPECT_FALSE(granted(grants, remote("https://beta.velmora.example/desktop")));
}

// A pattern that does not compile counts against the caller on both sides: in an allow row it
// matches nothing, in a deny row it matches each remote page. Here the app page is refused
// although the broken text names the beta host. The local caller passes through the second allow
// row, since a remote deny row does not concern it.
TEST(RemoteAccessTest, ABrokenDenyPatternRefusesEveryRemoteCaller) {
  GrantTable grants;
  grants.allowed_commands[kCommand].push_back(remote_row({"https://*.velmora.example/*"}));
  grants.allowed_commands[kCommand].push_back(
      AccessRow{LocalContext{}, {"main"}, {}, std::nullopt});
  grants.denied_commands[kCommand].push_back(remote_row({"https://beta.velmora.example/(("}));
  EXPECT_FALSE(granted(grants, remote("https://app.velmora.example/desktop")));
  EXPECT_TRUE(granted(grants, LocalOrigin{}));
}

TEST(RemoteAccessTest, APatternThatGivesUpAtTheMatchLimitNeverGrants) {
  // The path's group backtracks without end on a long run of "a" that is not followed by
  // "b"; the engine stops at its limit without deciding.
  const std::string stalling = "https://app.velmora.example/" + std::string(40, 'a') + "cb";
  // The group asks for a run of "a" closed by "b" as the whole path: /aaab matches, /desktop fails
  // at its first letter, and the stalling path stays undecided.
  const AccessRow stalling_row = remote_row({"https://app.velmora.example/((?:a+)+b)"});

  GrantTable grants;
  // Without the deny row these two rows would grant all four callers below, so each refusal there
  // is the work of the deny row.
  grants.allowed_commands[kCommand] = {remote_row({"https://app.velmora.example/*"}),
                                       AccessRow{LocalContext{}, {"main"}, {}, std::nullopt}};
  grants.denied_commands[kCommand] = {stalling_row};
  struct Case {
    Origin origin;
    bool granted;
    const char* reason;
  };
  const Case cases[] = {
      {remote(stalling.c_str()), false, "the deny row cannot decide, so it refuses"},
      {remote("https://app.velmora.example/desktop"), true, "the deny row decides no"},
      {remote("https://app.velmora.example/aaab"), false, "the deny row decides yes"},
      {LocalOrigin{}, true, "a remote deny row plays no part for a local caller"},
  };
  for (const auto& c : cases) EXPECT_EQ(granted(grants, c.origin), c.granted) << c.reason;

  // The same row now stands on the allow side. An undecided match counts as a yes when denying and
  // as a no when allowing, so both ways end in a refusal.
  GrantTable allow_only;
  allow_only.allowed_commands[kCommand] = {stalling_row};
  EXPECT_FALSE(granted(allow_only, remote(stalling.c_str())))
      << "an allow row that cannot decide grants nothing";
}

// Here the origin is not given by hand: the dispatcher derives it from the page URL of the call
// and the origin rules, then checks the grants before the plugin runs.
TEST(RemoteAccessTest, DispatchMatchesARemotePageByItsUrl) {
  GrantTable grants;
  // The port sets this pattern apart from the front end's own address, which is on the default
  // port of the same host.
  grants.allowed_commands["plugin:window|title"].push_back(
      remote_row({"https://app.velmora.example:8443/*"}));
  PluginSpec spec("window");
  // The handler answers with the command name it was given. The expected "title" therefore also
  // shows that the "plugin:window|" prefix is removed before the plugin sees the call.
  spec.commands = [](Invocation& call) {
    call.resolver.resolve(base::Json(call.command));
    return true;
  };
  PluginList plugins;
  plugins.register_plugin(create_plugin(std::move(spec)).value());
  const auto rules = make_origin_rules(webhost::windows_profile(),
                                       base::parse_url("https://app.velmora.example/").value());
  Dispatcher dispatcher("key", grants, plugins, rules);
  const std::pair<const char*, CallResult> pages[] = {
      {"https://app.velmora.example:8443/desktop", JsonText{R"("title")"}},
      // The front end itself is local, and the grant is for remote pages only.
      {"https://app.velmora.example/desktop",
       failure("Command plugin:window|title not allowed by ACL")},
  };
  for (const auto& [page, expected] : pages) {
    CallRecord call;
    call.command = "plugin:window|title";
    call.page_url = base::parse_url(page).value();
    call.invoke_key = "key";
    // This stays empty if no answer arrives, and the comparison below then fails. The answer is
    // read right after dispatch returns, so the callback, which holds a reference to this local,
    // has to run before that.
    std::optional<CallResult> answer;
    dispatcher.dispatch(std::move(call), Caller{"main", "main", {}, nullptr, std::nullopt},
                        [&](CallResult result) { answer = std::move(result); });
    EXPECT_EQ(answer, expected) << page;
  }
}

}  // namespace
}  // namespace bridge
