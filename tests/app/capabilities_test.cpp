/*
 * Turns capability files into bridge::GrantTable values and checks the rows each command gets, the
 * scope values recorded beside them, and the exact message a malformed file is refused with.
 * Well-formed files pass through resolve(), which feeds the same text to the string overload and,
 * once parsed, to the JSON overload, and expects equal tables. The scope test builds a small
 * catalogue of its own, because it needs a permission that carries scope values. The refusal tests
 * call the string overload directly.
 */
#include "app/capabilities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

using bridge::AccessRow;
using Labels = std::vector<std::string>;

// An omitted scope stays nullopt, which is not the same as scope id 0: such an expected row states
// that the grant carries no scope values at all.
AccessRow local_row(Labels windows, Labels webviews = {},
                    std::optional<std::uint64_t> scope = std::nullopt) {
  return {bridge::LocalContext{}, std::move(windows), std::move(webviews), scope};
}

// The URL patterns belong to the context, so a capability with several remote URLs expects one row
// holding the whole list, not one row per URL.
AccessRow remote_row(Labels urls, Labels windows, Labels webviews = {},
                     std::optional<std::uint64_t> scope = std::nullopt) {
  return {bridge::RemoteContext{std::move(urls)}, std::move(windows), std::move(webviews), scope};
}

// Resolves `text` against the program's catalogue, through both entry points.
base::Result<bridge::GrantTable> resolve(const std::string& text) {
  auto from_text = resolve_capabilities(std::string_view(text), permission_catalogue());
  // The JSON overload needs a parsed document, so the two are compared only when the text resolved
  // and also parses. Text that resolves but does not parse skips the comparison and is judged by
  // the caller alone.
  if (auto json = base::parse_json(text); from_text && json) {
    auto from_json = resolve_capabilities(*json, permission_catalogue());
    // This has to be an EXPECT: the fatal ASSERT macros return without a value and do not compile
    // in a function that returns a result.
    EXPECT_TRUE(from_json && *from_json == *from_text) << "the two entry points differ";
  }
  return from_text;
}

// Each case states the complete rows and scopes its file must give. The maps are compared whole,
// so an extra command, row or scope id fails a case just as a missing one does.
TEST(CapabilitiesTest, ResolvesCapabilitiesIntoRows) {
  using Scopes = std::map<std::uint64_t, bridge::ScopeValues>;
  struct Case {
    const char* name;
    std::string file;
    // Keyed by the full command name, which drops the "core:" of the catalogue key:
    // core:window:allow-set-title allows set_title and is expected as plugin:window|set_title,
    // while shell:deny-open gives plugin:shell|open.
    bridge::CommandRows allowed;
    bridge::CommandRows denied;
    // Keyed by the id that a row carries in its scope. The first entry with values gets id 0; an
    // entry whose allow and deny lists are both empty gets no id, so shell:allow-spawn expects a
    // plain row although it is written as an object.
    Scopes scopes;
  };
  // A capability that is both local and remote gives two rows per command, the local one first,
  // with the same labels. In the last case shell:default expands to allow-open, which capability
  // "a" has already granted, so "main" keeps a single row and the row for "other" from capability
  // "b" follows it.
  const Case cases[] = {
      {"nothing at all", "", {}, {}, {}},
      {"blank text", " \n\t", {}, {}, {}},
      {"no capabilities member", "{}", {}, {}, {}},
      {"an empty list", R"({"capabilities": []})", {}, {}, {}},
      {"a core permission, local by default",
       R"({"capabilities": [{"identifier": "c", "windows": ["main"],
           "permissions": ["core:window:allow-set-title"]}]})",
       {{"plugin:window|set_title", {local_row({"main"})}}},
       {},
       {}},
      {"a deny permission of a plugin key without the core prefix, local and remote",
       R"({"capabilities": [{"identifier": "c", "windows": ["main"], "webviews": ["w*"],
           "remote": {"urls": ["https://*.example.com/*"]}, "permissions": ["shell:deny-open"]}]})",
       {},
       {{"plugin:shell|open",
         {local_row({"main"}, {"w*"}), remote_row({"https://*.example.com/*"}, {"main"}, {"w*"})}}},
       {}},
      {"remote only",
       R"({"capabilities": [{"identifier": "c", "webviews": ["main"], "local": false,
           "remote": {"urls": ["http://127.0.0.1:*/*", "http://localhost:*/*"]},
           "permissions": ["core:resources:allow-close"]}]})",
       {{"plugin:resources|close",
         {remote_row({"http://127.0.0.1:*/*", "http://localhost:*/*"}, {}, {"main"})}}},
       {},
       {}},
      {"a permission set expands to its permissions",
       R"({"capabilities": [{"identifier": "c", "windows": ["*"],
           "permissions": ["core:event:default"]}]})",
       {{"plugin:event|emit", {local_row({"*"})}},
        {"plugin:event|emit_to", {local_row({"*"})}},
        {"plugin:event|listen", {local_row({"*"})}},
        {"plugin:event|unlisten", {local_row({"*"})}}},
       {},
       {}},
      {"scope values of an entry",
       R"({"capabilities": [{"identifier": "c", "windows": ["main"], "permissions": [
           {"identifier": "shell:allow-execute", "allow": [{"name": "x"}], "deny": [{"name": "y"}]},
           {"identifier": "shell:allow-spawn", "allow": [], "deny": []}]}]})",
       {{"plugin:shell|execute", {local_row({"main"}, {}, 0)}},
        {"plugin:shell|spawn", {local_row({"main"})}}},
       {},
       {{0, {{base::Json{{"name", "x"}}}, {base::Json{{"name", "y"}}}}}}},
      {"commands granted directly",
       R"({"capabilities": [{"identifier": "test-host", "windows": ["main"],
           "permissions": [{"commands": ["plugin:velmora-test|echo", "plugin:velmora-test|fail"]}]}]})",
       {{"plugin:velmora-test|echo", {local_row({"main"})}},
        {"plugin:velmora-test|fail", {local_row({"main"})}}},
       {},
       {}},
      {"two capabilities add rows in file order; a repeated grant adds no row",
       R"({"capabilities": [
           {"identifier": "a", "windows": ["main"],
            "permissions": ["shell:allow-open", "shell:default"]},
           {"identifier": "b", "windows": ["other"], "permissions": ["shell:allow-open"]}]})",
       {{"plugin:shell|open", {local_row({"main"}), local_row({"other"})}}},
       {},
       {}},
  };
  for (const auto& [name, file, allowed, denied, scopes] : cases) {
    SCOPED_TRACE(name);
    auto table = resolve(file);
    // The checks below read through the result, so a refused file must stop the test here, with
    // its message shown.
    ASSERT_TRUE(table) << table.message();
    EXPECT_EQ(table->allowed_commands, allowed);
    EXPECT_EQ(table->denied_commands, denied);
    EXPECT_EQ(table->command_scopes, scopes);
    // No case fills the global scopes or sets the manifest flag, so both are checked here for all
    // cases instead of being columns of the table.
    EXPECT_TRUE(table->global_scopes.empty());
    EXPECT_FALSE(table->has_app_manifest);
  }
}

// The "core" default set stands for the nine core default sets; each command is named after
// its command set, never after the catalogue key.
TEST(CapabilitiesTest, TheCoreDefaultSetGrantsEveryCoreDefaultCommand) {
  auto table = resolve(R"({"capabilities": [{"identifier": "c", "windows": ["main"],
                           "permissions": ["core:default"]}]})");
  ASSERT_TRUE(table) << table.message();
  // The catalogue test expects core:default to expand to 88 permissions, and each permission names
  // one command. Finding 88 keys here therefore also shows that no two of them fell together under
  // one command name.
  EXPECT_EQ(table->allowed_commands.size(), 88u);
  EXPECT_TRUE(table->denied_commands.empty());
  for (const char* name :
       {"plugin:path|resolve_directory", "plugin:tray|new",
        "plugin:window|internal_toggle_maximize", "plugin:app|corvane_version"}) {
    EXPECT_TRUE(table->allowed_commands.contains(name)) << name;
  }
  // The second condition catches names built from the catalogue key itself, such as
  // plugin:core:window|set_title, which the first condition alone would let pass.
  for (const auto& [command, rows] : table->allowed_commands) {
    EXPECT_TRUE(command.starts_with("plugin:") && !command.starts_with("plugin:core")) << command;
  }
}

// A catalogue permission with scope values of its own gets them joined with the entry's under a
// scope id of its own; the entry's other permissions share the entry's scope.
TEST(CapabilitiesTest, PermissionScopesJoinTheEntryScope) {
  // Two permissions are reached through one set: "run" brings the scope value "a", "stop" brings
  // none. The capability entry below names the set and adds "b", so the two commands must end up
  // with different scopes.
  Permission run;
  run.identifier = "allow-run";
  run.commands_allow = {"run"};
  run.scope_allow = std::vector<base::Json>{"a"};
  Permission stop;
  stop.identifier = "allow-stop";
  stop.commands_allow = {"stop"};
  PermissionSet default_set;
  default_set.identifier = "default";
  default_set.permissions = {"allow-run", "allow-stop"};
  PluginManifest demo;
  demo.permissions.emplace(run.identifier, run);
  demo.permissions.emplace(stop.identifier, stop);
  demo.default_set = default_set;
  const PermissionCatalogue catalogue({{"demo", demo}});

  auto table = resolve_capabilities(
      std::string_view(R"({"capabilities": [{"identifier": "c", "windows": ["main"],
          "permissions": [{"identifier": "demo:default", "allow": ["b"]}]}]})"),
      catalogue);
  ASSERT_TRUE(table) << table.message();
  // The entry's own values take id 0, which "stop" uses as they are. For "run" the values are
  // joined under the next id, 1, with the entry's first: "b" and then "a". The order matters
  // because the lists are compared element by element.
  const bridge::CommandRows expected_rows = {{"plugin:demo|run", {local_row({"main"}, {}, 1)}},
                                             {"plugin:demo|stop", {local_row({"main"}, {}, 0)}}};
  EXPECT_EQ(table->allowed_commands, expected_rows);
  const std::map<std::uint64_t, bridge::ScopeValues> expected_scopes = {{0, {{"b"}, {}}},
                                                                        {1, {{"b", "a"}, {}}}};
  EXPECT_EQ(table->command_scopes, expected_scopes);
}

// Messages are compared in full, so a changed wording fails here. A capability is named by its
// position, as in capabilities[0], until it has a usable identifier, and by that identifier
// afterwards; a faulty permission entry is named by its position in the list.
TEST(CapabilitiesTest, RefusesMalformedFilesNamingCapabilityAndMember) {
  // A capability "c" with the members given after its identifier.
  auto capability = [](const std::string& members) {
    // The members are pasted in as JSON text straight after a comma, so they must not be empty, or
    // the file would fail as a parse error instead.
    return R"({"capabilities": [{"identifier": "c", )" + members + "}]}";
  };
  // Ends with a comma because another member always follows. It supplies a label pattern, so that
  // the cases using it cannot be refused for naming none.
  const std::string main_window = R"("windows": ["main"], )";
  // Some files break two rules, and their message fixes which is reported first: with `windws` the
  // capability also has no label pattern, yet the unknown member is named. An entry that grants
  // `commands` directly takes no scope lists, so `allow` is an unknown member there although it is
  // valid beside an `identifier`.
  const std::pair<std::string, std::string> cases[] = {
      {"{",
       "capability file: parse error at line 1, column 2: syntax error while parsing object key "
       "- unexpected end of input; expected string literal"},
      {"[]", "capability file: must be a JSON object"},
      {R"({"capabilites": []})", "capability file: unknown member `capabilites`"},
      {R"({"capabilities": {}})", "capability file: `capabilities` must be a list"},
      {R"({"capabilities": [1]})", "capabilities[0] must be an object"},
      {R"({"capabilities": [{"windows": ["main"]}]})",
       "capabilities[0]: `identifier` must be a non-empty string"},
      {R"({"capabilities": [{"identifier": "", "windows": ["main"]}]})",
       "capabilities[0]: `identifier` must be a non-empty string"},
      {R"({"capabilities": [{"identifier": "c", "windows": ["main"]},
                            {"identifier": "c", "windows": ["other"]}]})",
       "capability `c`: the identifier is used twice"},
      {capability(R"("windws": ["main"])"), "capability `c`: unknown member `windws`"},
      {capability(R"("windows": "main")"), "capability `c`: `windows` must be a list of strings"},
      {capability(R"("webviews": [1])"), "capability `c`: `webviews` must be a list of strings"},
      {capability(R"("windows": [], "webviews": [])"),
       "capability `c`: `windows` and `webviews` name no label pattern"},
      {capability(main_window + R"("description": 5)"),
       "capability `c`: `description` must be a string"},
      {capability(main_window + R"("local": "yes")"),
       "capability `c`: `local` must be true or false"},
      {capability(main_window + R"("local": false)"),
       "capability `c`: `local` is false and there is no `remote`"},
      {capability(main_window + R"("remote": ["https://example.com/*"])"),
       "capability `c`: `remote` must be an object with a `urls` list"},
      {capability(main_window + R"("remote": {"url": ["https://example.com/*"]})"),
       "capability `c`: remote: unknown member `url`"},
      {capability(main_window + R"("remote": {"urls": []})"),
       "capability `c`: `remote.urls` must name at least one URL pattern"},
      {capability(main_window + R"("remote": {"urls": "https://example.com/*"})"),
       "capability `c`: `remote.urls` must be a list of strings"},
      {capability(main_window + R"("permissions": "shell:allow-open")"),
       "capability `c`: `permissions` must be a list"},
      {capability(main_window + R"("permissions": ["shell:allow-open", 5])"),
       "capability `c`: permissions[1]: must be a permission reference string or an object"},
      {capability(main_window + R"("permissions": ["shell:allow-nothing"])"),
       "capability `c`: permissions[0]: plugin shell has no permission or set allow-nothing"},
      {capability(main_window + R"("permissions": ["gadget:allow-open"])"),
       "capability `c`: permissions[0]: unknown plugin gadget in the permission catalogue"},
      {capability(main_window + R"("permissions": ["allow-open"])"),
       "capability `c`: permissions[0]: permission reference allow-open is not of the form "
       "<plugin>:<identifier>"},
      {capability(main_window + R"("permissions": [{"allow": []}])"),
       "capability `c`: permissions[0]: needs an `identifier` or a `commands` member"},
      {capability(main_window + R"("permissions": [{"identifier": 5}])"),
       "capability `c`: permissions[0]: `identifier` must be a permission reference string"},
      {capability(main_window +
                  R"("permissions": [{"identifier": "shell:allow-spawn", "allow": {"a": 1}}])"),
       "capability `c`: permissions[0]: `allow` must be a list"},
      {capability(main_window +
                  R"("permissions": [{"identifier": "shell:allow-spawn", "scope": []}])"),
       "capability `c`: permissions[0]: unknown member `scope`"},
      {capability(main_window + R"("permissions": [{"commands": ["plugin:t|echo"], "allow": []}])"),
       "capability `c`: permissions[0]: unknown member `allow`"},
      {capability(main_window + R"("permissions": [{"commands": "plugin:t|echo"}])"),
       "capability `c`: permissions[0]: `commands` must be a list of strings"},
  };
  for (const auto& [file, expected] : cases) {
    // Going through resolve() would add nothing, since it compares the two overloads only after a
    // success.
    auto table = resolve_capabilities(std::string_view(file), permission_catalogue());
    ASSERT_FALSE(table) << file;
    EXPECT_EQ(table.message(), expected) << file;
  }
}

// The names break the form one way or another: no prefix, an empty plugin name, an empty command,
// no bar, a second bar, and a prefix in the wrong case, since "plugin:" is matched exactly.
TEST(CapabilitiesTest, DirectGrantsTakeOnlyPluginCommandNames) {
  for (const char* name : {"echo", "velmora-test|echo", "plugin:|echo", "plugin:t|", "plugin:t",
                           "plugin:t|echo|x", "Plugin:t|echo"}) {
    // The quotes around the name sit at the end of the first raw string and the start of the
    // second, so the name lands in the file as a JSON string.
    const std::string file = R"({"capabilities": [{"identifier": "c", "windows": ["main"],
        "permissions": [{"commands": [")" +
                             std::string(name) + R"("]}]}]})";
    auto table = resolve_capabilities(std::string_view(file), permission_catalogue());
    ASSERT_FALSE(table) << name;
    EXPECT_EQ(table.message(), "capability `c`: permissions[0]: `" + std::string(name) +
                                   "` is not a command name of the form plugin:NAME|COMMAND");
  }
}

}  // namespace
}  // namespace app
