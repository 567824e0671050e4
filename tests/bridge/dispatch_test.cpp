/*
 * Sends calls through a Dispatcher with a small plugin list and compares what the page gets back.
 * The fixture's plugins echo the command part and record the grants and scopes that reached them,
 * so a test sees both the answer and what travelled with the call. The expected texts follow the
 * stages of a call: the invoke key and the document's origin come before the grants, and the
 * grants before the plugin or application handler. The later tests check name splitting, key
 * comparison and origin classification directly, without a dispatcher.
 */
#include "bridge/dispatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bridge/invoke_key.h"

namespace bridge {
namespace {

// Twenty bytes long. MatchesOnlyTheWholeKey depends on that length for its 19-byte prefix and its
// 20 NUL bytes, so a key of another length needs those numbers changed too.
constexpr const char* kKey = "k3y-0f-th1s-run-abcd";
constexpr const char* kFrontEnd = "https://app.velmora.example/desktop";

// Meant for literals that are known to parse: the result is unwrapped here without looking at the
// error first.
base::Url url(const std::string& text) {
  return base::parse_url(text).value();
}

OriginRules windows_rules() {
  return make_origin_rules(webhost::windows_profile(), url(kFrontEnd));
}

OriginRules linux_rules() {
  return make_origin_rules(webhost::linux_profile(), url(kFrontEnd));
}

// A row for pages of local origin. The last field, the scope id, stays empty, so a command allowed
// by this row brings no scope values with it.
AccessRow local_row(std::vector<std::string> windows, std::vector<std::string> webviews = {}) {
  return AccessRow{LocalContext{}, std::move(windows), std::move(webviews), std::nullopt};
}

// A table that allows `command` from the local front end to the window "main".
GrantTable granting(const std::string& command) {
  GrantTable grants;
  grants.allowed_commands[command].push_back(local_row({"main"}));
  return grants;
}

// What the page sees of a call: nothing, or one answer.
std::string outcome(const std::vector<CallResult>& answers) {
  // The empty case must come first, since the checks below read the front element. A second answer
  // gets a text of its own, so a call that is resolved twice fails the comparison instead of
  // passing on its first answer.
  if (answers.empty()) return "no answer";
  if (answers.size() > 1) return "answered more than once";
  if (const auto* failure = std::get_if<Failure>(&answers.front())) {
    // A failure that is a string is shown bare, any other value as JSON. Successful answers keep
    // their JSON quotes, which is why the tables expect \"set_title\" in quotes but the refusals
    // without.
    return "rejected: " +
           (failure->value.is_string() ? failure->value.get<std::string>() : failure->value.dump());
  }
  if (const auto* json = std::get_if<JsonText>(&answers.front())) return "answered: " + json->text;
  return "answered with bytes";
}

// Holds the plugins and the caller shared by the tests, and the places where the echo plugins
// leave what they last received. A test calls run() and then reads last_grants_, last_scopes_ or
// last_global_; these keep their old values when a call is refused before it reaches a plugin.
class DispatchTest : public ::testing::Test {
 protected:
  DispatchTest() {
    // The tables rely on just these two names being registered: \"tray\" is absent on purpose, so
    // that a granted call to it shows the error of a missing plugin and not of a missing command.
    plugins_.register_plugin(echo_plugin("window", {"set_title"}));
    plugins_.register_plugin(echo_plugin("__CORVANE_CHANNEL__", {"fetch"}));
  }

  // A plugin that knows `commands` and answers each with the command part it received.
  std::unique_ptr<Plugin> echo_plugin(std::string name, std::set<std::string> commands) {
    PluginSpec spec(std::move(name));
    // The handler writes into the fixture through the captured this, so the plugin must not be
    // called once the fixture is gone.
    spec.commands = [this, commands = std::move(commands)](Invocation& call) {
      // Returning false without touching the resolver means the command is unknown; the dispatcher
      // then rejects the call with the \"not found\" text, as for plugin:window|close.
      if (!commands.contains(call.command)) return false;
      last_grants_ = call.grants;
      last_scopes_.clear();
      // Copies the values behind the pointers, so that a test can compare them after the call has
      // ended.
      for (const ScopeValues* values : call.scopes.command) last_scopes_.push_back(*values);
      // A null pointer becomes an empty optional, which keeps \"no global scope\" apart from a
      // global scope without values.
      last_global_ = call.scopes.global ? std::optional(*call.scopes.global) : std::nullopt;
      call.resolver.resolve(base::Json(call.command));
      return true;
    };
    return create_plugin(std::move(spec)).value();
  }

  // Sends one call and reduces its answers to a text. The defaults describe a call that passes the
  // key check and comes from the front end, so a test names just the part it varies.
  std::string run(const GrantTable& grants, const std::string& command,
                  const std::string& page = kFrontEnd, const OriginRules& rules = windows_rules(),
                  const std::string& key = kKey) {
    // A new dispatcher for each run also means a new limit on wrong-key lines; with a shared one
    // the second wrong key within a second would write nothing. The empty braces leave out the
    // application handler, so an application command ends in \"not found\".
    Dispatcher dispatcher(kKey, grants, plugins_, rules, {},
                          [this](std::string_view line) { diagnostics_.emplace_back(line); });
    CallRecord call;
    call.command = command;
    call.page_url = url(page);
    call.body = base::Json::object();
    call.invoke_key = key;
    std::vector<CallResult> answers;
    // The answers are collected in a local vector and read right after dispatch returns, so this
    // works because the echo plugins resolve inside the call. A later answer would be missed and
    // would refer to a dead vector.
    dispatcher.dispatch(std::move(call), caller_,
                        [&](CallResult result) { answers.push_back(std::move(result)); });
    return outcome(answers);
  }

  PluginList plugins_;
  // Both labels are \"main\", which lets a row match by window or by web view. The document is
  // left empty, and then no origin is compared; pages of other hosts therefore get as far as the
  // grants unless a test sets caller_.document.
  Caller caller_{"main", "main", {"corvane", "ipc"}, nullptr, std::nullopt};
  std::vector<std::string> diagnostics_;
  std::vector<AccessRow> last_grants_;
  std::vector<ScopeValues> last_scopes_;
  std::optional<ScopeValues> last_global_;
};

struct DispatchCase {
  const char* command;
  GrantTable grants;
  const char* expected;
};

TEST_F(DispatchTest, DecidesEachCallInOrder) {
  GrantTable app_manifest;
  app_manifest.has_app_manifest = true;
  GrantTable app_manifest_granting = granting("greet");
  app_manifest_granting.has_app_manifest = true;

  // The text tells which stage ended the call: \"not allowed by ACL\" comes from the grants,
  // \"plugin tray not found\" from the plugin lookup, and \"Command close not found\" from a
  // plugin that does not know the command. That last text names the command part alone, so
  // plugin:window with its empty part gives two spaces in a row.
  const DispatchCase cases[] = {
      // The empty table refuses every plugin command, before any plugin lookup.
      {"plugin:window|set_title",
       {},
       "rejected: Command plugin:window|set_title not allowed by ACL"},
      {"plugin:tray|new", {}, "rejected: Command plugin:tray|new not allowed by ACL"},
      {"plugin:window", {}, "rejected: Command plugin:window not allowed by ACL"},
      // ... except the channel data fetch, by its exact name only.
      {"plugin:__CORVANE_CHANNEL__|fetch", {}, R"(answered: "fetch")"},
      {"plugin:__CORVANE_CHANNEL__|fetch|x",
       {},
       "rejected: Command plugin:__CORVANE_CHANNEL__|fetch|x not allowed by ACL"},
      // Application commands are not checked without an application manifest.
      {"greet", {}, "rejected: Command greet not found"},
      {"Plugin:window|set_title", {}, "rejected: Command Plugin:window|set_title not found"},
      {"", {}, "rejected: Command  not found"},
      // With one, they are.
      {"greet", app_manifest, "rejected: Command greet not allowed by ACL"},
      {"greet", app_manifest_granting, "rejected: Command greet not found"},
      // Granted calls are routed by plugin name and command part.
      {"plugin:window|set_title", granting("plugin:window|set_title"), R"(answered: "set_title")"},
      {"plugin:window|set_title|x", granting("plugin:window|set_title|x"),
       R"(answered: "set_title")"},
      {"plugin:window|set_title|x", granting("plugin:window|set_title"),
       "rejected: Command plugin:window|set_title|x not allowed by ACL"},
      {"plugin:window", granting("plugin:window"), "rejected: Command  not found"},
      {"plugin:window|close", granting("plugin:window|close"), "rejected: Command close not found"},
      {"plugin:tray|new", granting("plugin:tray|new"), "rejected: plugin tray not found"},
      {"plugin:|x", granting("plugin:|x"), "rejected: plugin  not found"},
      // Grants are keyed by the exact full name.
      {"plugin:window|set_title", granting("plugin:window|set_titl"),
       "rejected: Command plugin:window|set_title not allowed by ACL"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.grants, c.command), c.expected) << c.command;
  }
  // Refusals and unknown names are told to the page; the diagnostic sink stays silent for them.
  EXPECT_TRUE(diagnostics_.empty());
}

// The web view reports its document's address at each commit; a call that names another
// origin (by its Origin header or its document's address, as the web process says) is refused
// before its grants are looked at.
TEST_F(DispatchTest, ACallFromAnotherOriginThanTheWebviewsDocumentIsRefused) {
  struct DocumentCase {
    const char* page;
    const char* document;
    const char* expected;
    const char* why;
  };
  const DocumentCase cases[] = {
      {kFrontEnd, "https://app.velmora.example/other/page.html#top", R"(answered: "set_title")",
       "the same origin, whatever the path"},
      {"https://app.velmora.example", "https://app.velmora.example/desktop",
       R"(answered: "set_title")", "an Origin header names the document's origin"},
      {"https://app.velmora.example:8443", kFrontEnd,
       "rejected: Origin https://app.velmora.example:8443 does not match the web view's document",
       "another port"},
      {"http://app.velmora.example", kFrontEnd,
       "rejected: Origin http://app.velmora.example does not match the web view's document",
       "another scheme"},
      {"http://127.0.0.1:8123/desktop/remote.html", kFrontEnd,
       "rejected: Origin http://127.0.0.1:8123 does not match the web view's document",
       "a page of another host"},
      {"corvane://localhost", "corvane://localhost/index.html", R"(answered: "set_title")",
       "a custom scheme's origin has its host"},
      {"corvane://elsewhere", "corvane://localhost/index.html",
       "rejected: Origin corvane://elsewhere does not match the web view's document",
       "another host of the custom scheme"},
      {"about:blank", "about:blank", "rejected: Command plugin:window|set_title not allowed by ACL",
       "documents without an origin match by scheme, and are remote"},
      {"about:blank", "data:text/html,x",
       "rejected: Origin about: does not match the web view's document",
       "documents without an origin of another scheme"},
  };
  for (const auto& c : cases) {
    caller_.document = url(c.document);
    EXPECT_EQ(
        run(granting("plugin:window|set_title"), "plugin:window|set_title", c.page, linux_rules()),
        c.expected)
        << c.why;
  }
}

TEST_F(DispatchTest, AWrongInvokeKeyDropsTheCallWithOneLineNamingNeitherKey) {
  const GrantTable grants = granting("plugin:window|set_title");
  const std::string key = kKey;
  // Each differs from the key in one way: a byte at either end, the length by one in both
  // directions, or nothing at all. The call itself is granted, so a missing answer can be due to
  // the key alone.
  const std::string wrong_keys[] = {
      "k3y-0f-th1s-run-abcD",  // last byte differs
      "X3y-0f-th1s-run-abcd",  // first byte differs
      "k3y-0f-th1s-run-abc",   // a prefix
      key + "d",               // one byte longer
      "",
  };
  for (const auto& wrong : wrong_keys) {
    // Cleared for each key, so the count of one below belongs to this call.
    diagnostics_.clear();
    EXPECT_EQ(run(grants, "plugin:window|set_title", kFrontEnd, windows_rules(), wrong),
              "no answer")
        << wrong;
    ASSERT_EQ(diagnostics_.size(), 1u) << wrong;
    EXPECT_NE(diagnostics_[0].find("invoke key"), std::string::npos);
    EXPECT_EQ(diagnostics_[0].find(key), std::string::npos);
    // Searching for an empty string succeeds at position 0, so the check that the line does not
    // contain the presented key would fail for the empty one.
    if (!wrong.empty()) {
      EXPECT_EQ(diagnostics_[0].find(wrong), std::string::npos) << wrong;
    }
    // The sink gets a line without its line break; adding one is left to the sink, as the default
    // one does.
    EXPECT_EQ(diagnostics_[0].find('\n'), std::string::npos);
  }
  // The key is checked even for calls that need no grant.
  EXPECT_EQ(run({}, "plugin:__CORVANE_CHANNEL__|fetch", kFrontEnd, windows_rules(), "wrong"),
            "no answer");
}

TEST_F(DispatchTest, WrongKeyLinesAreLimitedToOneASecondWithACountOfTheOthers) {
  using std::chrono::milliseconds;
  // The clock handed to the dispatcher reads this variable by reference, so assigning to it moves
  // time without waiting. One dispatcher serves all steps because the time of the last report and
  // the count live in it.
  std::chrono::steady_clock::time_point now{};
  Dispatcher dispatcher(
      kKey, {}, plugins_, windows_rules(), {},
      [this](std::string_view line) { diagnostics_.emplace_back(line); }, [&] { return now; });
  const std::string line = "the invoke key of an IPC call did not match; the call was dropped";
  struct Step {
    int at_ms;
    std::string expected;  // the line written, or "" when it is held back
  };
  // The second is measured from the last line written, not from the last call. After the line at 0
  // ms, 999 is held back and 1000 is written with a count of 2 (200 and 999). The count then
  // starts again: 1500 is the one held back before 5000, and 6000, exactly a second later, has
  // none to report.
  const Step steps[] = {
      {0, line},                                         // the first is written
      {200, ""},                                         // within the second: held back
      {999, ""},                                         //
      {1000, line + " (2 more since the last report)"},  // a second later, with the count
      {1500, ""},                                        //
      {5000, line + " (1 more since the last report)"},  // however long the pause
      {6000, line},                                      // nothing held back since
  };
  for (const auto& [at_ms, expected] : steps) {
    now = std::chrono::steady_clock::time_point(milliseconds(at_ms));
    diagnostics_.clear();
    CallRecord call;
    call.command = "plugin:window|set_title";
    call.page_url = url(kFrontEnd);
    call.invoke_key = "wrong";
    // FAIL() returns from the function it stands in, which must therefore return void, as this
    // lambda does. It runs only if a call with a wrong key is answered.
    dispatcher.dispatch(std::move(call), caller_, [](const CallResult&) { FAIL() << "answered"; });
    // An empty expected text stands for no line at all, so it is compared as an empty list and not
    // as a list holding an empty line.
    EXPECT_EQ(diagnostics_,
              expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected})
        << at_ms << " ms";
  }
}

TEST_F(DispatchTest, TheDefaultDiagnosticSinkIsStandardError) {
  // Leaves out the application handler, the sink and the clock, so their defaults apply. The
  // capture of standard error has to start before dispatch and is ended by reading it.
  Dispatcher dispatcher(kKey, {}, plugins_, windows_rules());
  CallRecord call;
  call.command = "plugin:window|set_title";
  call.page_url = url(kFrontEnd);
  call.invoke_key = "not-the-key";
  bool answered = false;
  ::testing::internal::CaptureStderr();
  dispatcher.dispatch(std::move(call), caller_, [&](const CallResult&) { answered = true; });
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(answered);
  EXPECT_EQ(written, "the invoke key of an IPC call did not match; the call was dropped\n");
}

TEST_F(DispatchTest, LocalGrantsReachOnlyLocalPages) {
  const GrantTable grants = granting("plugin:window|set_title");
  const std::string refused = "rejected: Command plugin:window|set_title not allowed by ACL";
  const std::string routed = R"(answered: "set_title")";
  // All pages use the same local grant, so the result depends on the origin alone. Port 443 is the
  // default of https and equals no port, while 8443 makes another origin; the two .localhost hosts
  // are local as custom schemes in their Windows form.
  const std::pair<const char*, std::string> pages[] = {
      {"https://app.velmora.example/desktop", routed},
      {"https://app.velmora.example/other/page?q=1#top", routed},
      {"https://app.velmora.example:443/", routed},
      {"https://app.velmora.example:8443/desktop", refused},
      {"http://app.velmora.example/desktop", refused},
      {"https://evil.example/desktop", refused},
      {"http://corvane.localhost/index.html", routed},
      {"http://ipc.localhost/plugin%3Awindow%7Cset_title", routed},
  };
  for (const auto& [page, expected] : pages) {
    EXPECT_EQ(run(grants, "plugin:window|set_title", page), expected) << page;
  }
}

TEST_F(DispatchTest, ARemoteDenyRowDoesNotRefuseALocalCaller) {
  GrantTable grants = granting("plugin:window|set_title");
  // The row names every window and web view by \"*\", so its remote context is the one thing that
  // keeps it from applying to the local caller.
  grants.denied_commands["plugin:window|set_title"].push_back(
      AccessRow{RemoteContext{{"https://evil.example/*"}}, {"*"}, {"*"}, std::nullopt});
  EXPECT_EQ(run(grants, "plugin:window|set_title"), R"(answered: "set_title")");
  // A local deny row refuses, whatever the labels.
  grants.denied_commands["plugin:window|set_title"].push_back(local_row({"another-window"}));
  EXPECT_EQ(run(grants, "plugin:window|set_title"),
            "rejected: Command plugin:window|set_title not allowed by ACL");
}

TEST_F(DispatchTest, LabelsAreMatchedByGlobs) {
  struct LabelCase {
    std::vector<std::string> windows;
    std::vector<std::string> webviews;
    bool routed;
  };
  // One fitting label in either list is enough, so {\"other\"} with {\"ma*\"} passes by its web
  // view. Patterns cover the whole label and respect case: \"mai\" and \"Main\" both fail against
  // \"main\". Two empty lists match nothing, not everything.
  const LabelCase cases[] = {
      {{"main"}, {}, true},       {{"m*"}, {}, true},    {{"?ain"}, {}, true},
      {{"[lm]ain"}, {}, true},    {{"Main"}, {}, false}, {{"mai"}, {}, false},
      {{"other", "*"}, {}, true}, {{}, {"main"}, true},  {{"other"}, {"ma*"}, true},
      {{}, {"other"}, false},     {{}, {}, false},
  };
  for (const auto& c : cases) {
    GrantTable grants;
    grants.allowed_commands["plugin:window|set_title"].push_back(local_row(c.windows, c.webviews));
    // The comparison turns the outcome into a bool, so a refusal of any kind counts as not routed.
    EXPECT_EQ(run(grants, "plugin:window|set_title") == R"(answered: "set_title")", c.routed)
        << ::testing::PrintToString(c.windows) << " " << ::testing::PrintToString(c.webviews);
  }
}

TEST_F(DispatchTest, TheMatchedRowsTravelWithTheCall) {
  GrantTable grants;
  auto& rows = grants.allowed_commands["plugin:window|set_title"];
  rows.push_back(local_row({"main"}));
  rows.push_back(local_row({"settings"}));
  // Matches by web view instead of window. Its scope id 7 has no entry in the table, which does
  // not keep the row itself from matching.
  rows.push_back(AccessRow{LocalContext{}, {}, {"main"}, 7});
  ASSERT_EQ(run(grants, "plugin:window|set_title"), R"(answered: "set_title")");
  // The row for \"settings\" is left out and the other two keep their order in the table.
  EXPECT_EQ(last_grants_, (std::vector<AccessRow>{rows[0], rows[2]}));
}

TEST_F(DispatchTest, TheScopesOfTheMatchedRowsAndThePluginsGlobalScopeTravelWithTheCall) {
  GrantTable grants;
  // The rows are arranged so that order, repetition and gaps show in the result. Scope 2 matches
  // first and again in the fourth row, 3 belongs to a row for another window, and 9 has no values
  // in command_scopes.
  auto& rows = grants.allowed_commands["plugin:window|set_title"];
  rows.push_back(AccessRow{LocalContext{}, {"main"}, {}, 2});
  rows.push_back(AccessRow{LocalContext{}, {"other"}, {}, 3});  // does not fit the caller
  rows.push_back(AccessRow{LocalContext{}, {}, {"main"}, 1});
  rows.push_back(AccessRow{LocalContext{}, {}, {"ma*"}, 2});   // the same scope once
  rows.push_back(AccessRow{LocalContext{}, {"main"}, {}, 9});  // no such scope
  const ScopeValues one{{base::Json("one")}, {}}, two{{base::Json("two")}, {base::Json("no")}};
  const ScopeValues three{{base::Json("three")}, {}}, global{{base::Json("global")}, {}};
  grants.command_scopes = {{1, one}, {2, two}, {3, three}};
  grants.global_scopes = {{"window", global}, {"shell", three}};
  ASSERT_EQ(run(grants, "plugin:window|set_title"), R"(answered: "set_title")");
  // Scopes come in the order in which matched rows first name them, not by id: 2 before 1. The
  // repeated 2 appears once, and the unknown 9 is skipped without failing the call.
  EXPECT_EQ(last_scopes_, (std::vector<ScopeValues>{two, one}));
  // The global scope is looked up by plugin name, so the entry for \"shell\" does not reach a call
  // to \"window\".
  EXPECT_EQ(last_global_, global);
}

TEST_F(DispatchTest, ApplicationCommandsGoToTheApplicationHandler) {
  std::string seen;
  // The handler follows the same contract as a plugin: it returns true once it has taken the call,
  // and false to have the dispatcher reject it as not found.
  Dispatcher dispatcher(kKey, {}, plugins_, windows_rules(), [&](Invocation& call) {
    seen = call.command;
    if (call.command != "greet") return false;
    call.resolver.resolve(base::Json("hello"));
    return true;
  });
  std::vector<CallResult> answers;
  for (const char* command : {"greet", "wave"}) {
    CallRecord call;
    call.command = command;
    call.page_url = url(kFrontEnd);
    call.invoke_key = kKey;
    dispatcher.dispatch(std::move(call), caller_,
                        [&](CallResult result) { answers.push_back(std::move(result)); });
  }
  // The handler was also asked about \"wave\", so the rejection below comes from its false and not
  // from an earlier stage.
  EXPECT_EQ(seen, "wave");
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], CallResult(JsonText{R"("hello")"}));
  EXPECT_EQ(answers[1], failure("Command wave not found"));
}

TEST_F(DispatchTest, AnAnswerHoldingInvalidUtf8IsAnsweredWithReplacementCharacters) {
  // A path from the system (HOME=/tmp/caf\xe9) is not always UTF-8; writing the answer must
  // not throw on the loop thread.
  Dispatcher dispatcher(kKey, {}, plugins_, windows_rules(), [](Invocation& call) {
    call.resolver.resolve(base::Json{{"home", std::string("/tmp/caf\xe9")}});
    return true;
  });
  CallRecord call;
  call.command = "home";
  call.page_url = url(kFrontEnd);
  call.invoke_key = kKey;
  std::vector<CallResult> answers;
  EXPECT_NO_THROW(dispatcher.dispatch(
      std::move(call), caller_, [&](CallResult result) { answers.push_back(std::move(result)); }));
  // The byte E9 would start a three-byte UTF-8 sequence, but the text ends there, so it is
  // replaced by U+FFFD, which is EF BF BD in UTF-8. The rest of the path is unchanged.
  EXPECT_EQ(outcome(answers), "answered: {\"home\":\"/tmp/caf\xEF\xBF\xBD\"}");
}

TEST(CommandNameTest, SplitsPluginAndCommandPart) {
  struct Case {
    const char* name;
    bool is_plugin;
    const char* plugin;
    const char* command;
  };
  // After the exact, lower-case prefix \"plugin:\", the plugin name runs to the first bar and the
  // command to the second; anything after that is dropped. So a:b is one plugin name, and
  // window|set_title|x gives set_title. A missing part is empty and not an error, and names
  // without the prefix leave both parts empty.
  const Case cases[] = {
      {"plugin:window|set_title", true, "window", "set_title"},
      {"plugin:window|set_title|x", true, "window", "set_title"},
      {"plugin:window||x", true, "window", ""},
      {"plugin:window", true, "window", ""},
      {"plugin:window|", true, "window", ""},
      {"plugin:", true, "", ""},
      {"plugin:|fetch", true, "", "fetch"},
      {"plugin:a:b|c", true, "a:b", "c"},
      {"Plugin:window|set_title", false, "", ""},
      {"plugin", false, "", ""},
      {"greet", false, "", ""},
  };
  for (const auto& c : cases) {
    const CommandName name = split_command_name(c.name);
    EXPECT_EQ(name.is_plugin, c.is_plugin) << c.name;
    EXPECT_EQ(name.plugin, c.plugin) << c.name;
    EXPECT_EQ(name.command, c.command) << c.name;
  }
}

TEST(InvokeKeyTest, MatchesOnlyTheWholeKey) {
  const std::string key = kKey;
  EXPECT_TRUE(invoke_key_matches(key, key));
  EXPECT_TRUE(invoke_key_matches("", ""));
  // Covers a 19-byte prefix, one byte more, no bytes, a change of case in the first and in the
  // last byte, and a string of equal length made of NULs.
  for (const std::string& other : {key.substr(0, 19), key + "x", std::string(), "K" + key.substr(1),
                                   key.substr(0, 19) + "D", std::string(20, '\0')}) {
    EXPECT_FALSE(invoke_key_matches(key, other)) << other;
  }
  // A presented key that the real one is a prefix of, padded with NULs, is still refused.
  EXPECT_FALSE(invoke_key_matches(key, key + std::string(1, '\0')));
}

struct OriginCase {
  const char* page;
  bool local;
};

// Classifies each page and checks the result against the table. The schemes are those registered
// on the calling web view and are passed apart from the rules, because they differ between web
// views while the rules belong to the application.
void expect_origins(const OriginRules& rules, const std::vector<std::string>& schemes,
                    const std::vector<OriginCase>& cases) {
  for (const auto& c : cases) {
    const base::Url page = url(c.page);
    const Origin origin = classify_origin(page, rules, schemes);
    if (c.local) {
      EXPECT_TRUE(std::holds_alternative<LocalOrigin>(origin)) << c.page;
    } else {
      // A remote origin must also carry the page's address unchanged, since remote rows are
      // matched by address patterns; checking the kind alone would miss that.
      EXPECT_EQ(origin, Origin(RemoteOrigin{page})) << c.page;
    }
  }
}

TEST(OriginTest, ClassifiesPagesOnTheWindowsProfile) {
  expect_origins(windows_rules(), {"corvane", "ipc"},
                 {
                     // The app scheme, in either form, on any port.
                     {"http://corvane.localhost/index.html", true},
                     {"https://corvane.localhost/", true},
                     {"http://CORVANE.localhost/", true},
                     {"http://corvane.localhost:8080/", true},
                     {"ws://corvane.localhost/", false},
                     {"corvane://localhost/", false},
                     // The front end's scheme, host and port, whatever the path.
                     {"https://app.velmora.example/desktop", true},
                     {"https://app.velmora.example/", true},
                     {"https://user@app.velmora.example/x?y#z", true},
                     {"https://app.velmora.example:443/desktop", true},
                     {"https://app.velmora.example:444/desktop", false},
                     {"http://app.velmora.example/desktop", false},
                     {"https://app.velmora.example.evil/desktop", false},
                     {"https://sub.app.velmora.example/desktop", false},
                     // A custom scheme of the web view, reached as NAME.localhost.
                     {"http://ipc.localhost/", true},
                     {"https://ipc.localhost/", true},
                     {"http://other.localhost/", false},
                     {"ftp://ipc.localhost/", false},
                     // The domain must be the scheme's own, not any host starting with its name.
                     {"https://ipc.evil.example/", false},
                     {"https://corvane.evil.example/", false},
                     {"http://ipc.localhost.evil.example/", false},
                     {"http://127.0.0.1/", false},
                     {"about:blank", false},
                     {"data:text/html,x", false},
                 });
}

TEST(OriginTest, ClassifiesPagesOnTheLinuxProfile) {
  expect_origins(linux_rules(), {"corvane", "ipc"},
                 {
                     {"corvane://localhost/index.html", true},
                     {"corvane://localhost", true},
                     {"ipc://localhost/plugin%3Awindow%7Cset_title", true},
                     {"https://app.velmora.example/elsewhere", true},
                     {"other://localhost/", false},
                     {"ipc://localhost.evil/", false},
                     {"ipc://evil/", false},
                     {"ipc:localhost", false},
                     {"http://corvane.localhost/", false},
                     {"http://ipc.localhost/", false},
                 });
}

TEST(OriginTest, OnlyTheCallingWebViewsSchemesCount) {
  // The same ipc address is local in the Windows test above, where the caller has that scheme;
  // here it is left out of the list and the page becomes remote.
  expect_origins(windows_rules(), {"corvane"},
                 {{"http://ipc.localhost/", false}, {"http://corvane.localhost/", true}});
  // The app scheme is the application's own, registered on the web view or not.
  expect_origins(linux_rules(), {}, {{"corvane://localhost/", true}, {"ipc://localhost/", false}});
}

TEST(OriginTest, WithoutAFrontEndOnlyTheSchemesAreLocal) {
  // With no front end address given, the page that is local in the other tests is classified as
  // remote, while the app scheme and the registered ipc scheme are unaffected.
  expect_origins(make_origin_rules(webhost::windows_profile(), std::nullopt), {"ipc"},
                 {{"https://app.velmora.example/desktop", false},
                  {"http://corvane.localhost/", true},
                  {"http://ipc.localhost/", true}});
}

}  // namespace
}  // namespace bridge
