/*
 * Checks the built-in permission catalogue: its plugin keys, the allow and deny permission each
 * command has, and how expand() turns a reference into a flat list of permissions. The built-in
 * data is read through catalogue(), while cycles and repeated entries are tried on small
 * catalogues made by manifest_with_default(). The counts are fixed numbers, so adding or removing
 * a command means changing them here too. The last test covers the empty grant table.
 */
#include "app/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "bridge/grant_table.h"

namespace app {
namespace {

const PermissionCatalogue& catalogue() {
  return permission_catalogue();
}

// Writes references back as text, keeping their order, so expansions compare with plain strings.
// The plugin key may hold a colon itself: core:window and allow-set-title give
// core:window:allow-set-title.
std::vector<std::string> texts(const std::vector<PermissionRef>& refs) {
  std::vector<std::string> result;
  result.reserve(refs.size());
  for (const auto& ref : refs) result.push_back((ref.plugin + ":").append(ref.identifier));
  return result;
}

TEST(CatalogueTest, HoldsExactlyTheElevenPluginKeysInTextOrder) {
  const std::vector<std::string> expected = {
      "core",           "core:app",  "core:event",   "core:image",  "core:menu", "core:path",
      "core:resources", "core:tray", "core:webview", "core:window", "shell"};
  EXPECT_EQ(catalogue().keys(), expected);
  // Lookup takes the exact key: it does not add a missing "core:", fold case or drop a trailing
  // colon.
  for (const char* absent : {"", "window", "core:shell", "core:channel", "Shell", "shell:"}) {
    EXPECT_EQ(catalogue().find(absent), nullptr) << absent;
  }
}

TEST(CatalogueTest, EachKeyHasOneAllowAndOneDenyPermissionPerCommand) {
  // These are commands, not permissions. Each command has an allow and a deny permission, so the
  // 76 of core:window stand for 152 entries.
  const std::vector<std::pair<std::string, std::size_t>> command_counts = {
      {"core", 0},          {"core:app", 14},    {"core:event", 4},     {"core:image", 5},
      {"core:menu", 22},    {"core:path", 8},    {"core:resources", 1}, {"core:tray", 11},
      {"core:webview", 18}, {"core:window", 76}, {"shell", 5}};
  for (const auto& [key, count] : command_counts) {
    const PluginManifest* manifest = catalogue().find(key);
    ASSERT_NE(manifest, nullptr) << key;
    EXPECT_EQ(manifest->permissions.size(), 2 * count) << key;
  }
}

// Every permission allows or denies exactly one command and is named after it:
// "allow-" or "deny-" plus the command with underscores turned into dashes.
TEST(CatalogueTest, EveryPermissionFollowsTheIdentifierRule) {
  for (const std::string& key : catalogue().keys()) {
    for (const auto& [identifier, permission] : catalogue().find(key)->permissions) {
      SCOPED_TRACE((key + ":").append(identifier));
      EXPECT_EQ(permission.identifier, identifier);
      // An empty deny list marks an allow permission. One with both lists empty then fails the
      // size check, and one with both filled fails the check that the other list is empty.
      const bool allows = permission.commands_deny.empty();
      const auto& commands = allows ? permission.commands_allow : permission.commands_deny;
      // Fatal because front() below is undefined on an empty list.
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_TRUE((allows ? permission.commands_deny : permission.commands_allow).empty());
      std::string dashed = commands.front();
      // For example set_title becomes set-title, and the identifier must be allow-set-title or
      // deny-set-title.
      std::replace(dashed.begin(), dashed.end(), '_', '-');
      EXPECT_EQ(identifier, (allows ? "allow-" : "deny-") + dashed);
      EXPECT_FALSE(permission.description || permission.scope_allow || permission.scope_deny ||
                   permission.platforms || permission.version);
    }
    // The default set is stored apart in default_set, so this says that no plugin has further
    // named sets.
    EXPECT_TRUE(catalogue().find(key)->sets.empty()) << key;
    EXPECT_FALSE(catalogue().find(key)->global_scope_schema) << key;
  }
}

TEST(CatalogueTest, WindowSetTitlePermissions) {
  const PluginManifest* window = catalogue().find("core:window");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->permissions.size(), 152u);

  const Permission& allow = window->permissions.at("allow-set-title");
  EXPECT_EQ(allow.commands_allow, std::vector<std::string>{"set_title"});
  EXPECT_TRUE(allow.commands_deny.empty());

  const Permission& deny = window->permissions.at("deny-set-title");
  EXPECT_TRUE(deny.commands_allow.empty());
  EXPECT_EQ(deny.commands_deny, std::vector<std::string>{"set_title"});
}

TEST(CatalogueTest, CoreHasNoPermissionsAndADefaultSetOfNineReferences) {
  const PluginManifest* core = catalogue().find("core");
  ASSERT_NE(core, nullptr);
  EXPECT_TRUE(core->permissions.empty());
  ASSERT_TRUE(core->default_set);
  EXPECT_EQ(core->default_set->identifier, "default");
  // One reference for each of the nine keys that begin with "core:"; the shell is not among them.
  EXPECT_EQ(core->default_set->permissions.size(), 9u);
}

TEST(CatalogueTest, CoreDefaultExpandsToTheNineCoreDefaultSetsInOrder) {
  std::vector<std::string> expected;
  for (const std::string& entry : catalogue().find("core")->default_set->permissions) {
    // Cuts at the last colon because the key contains one: core:window:default gives core:window.
    const std::string key = entry.substr(0, entry.rfind(':'));
    ASSERT_EQ(entry, key + ":default");
    for (const std::string& identifier : catalogue().find(key)->default_set->permissions) {
      expected.push_back((key + ":").append(identifier));
    }
  }
  const auto expanded = catalogue().expand("core:default");
  ASSERT_TRUE(expanded.ok()) << expanded.message();
  // The expected list is built from the catalogue's own sets, so this checks order and
  // completeness; only the 88 below would notice a command lost from the data.
  EXPECT_EQ(texts(*expanded), expected);
  EXPECT_EQ(expanded->size(), 88u);
}

// Expanding each default set proves that every entry names an existing permission.
TEST(CatalogueTest, DefaultSetsOnlyAllowExistingPermissions) {
  for (const std::string& key : catalogue().keys()) {
    const auto expanded = catalogue().expand(key + ":default");
    ASSERT_TRUE(expanded.ok()) << key << ": " << expanded.message();
    EXPECT_FALSE(expanded->empty()) << key;
    for (const PermissionRef& ref : *expanded) {
      const Permission& permission = catalogue().find(ref.plugin)->permissions.at(ref.identifier);
      // A deny permission in a default set would block a command for whoever asks for the
      // defaults.
      EXPECT_TRUE(permission.commands_deny.empty()) << ref.plugin << ":" << ref.identifier;
    }
  }
  EXPECT_EQ(catalogue().find("shell")->default_set->permissions,
            std::vector<std::string>{"allow-open"});
}

TEST(CatalogueTest, ExpandsASinglePermission) {
  for (const char* reference : {"shell:allow-open", "core:window:deny-set-title"}) {
    const auto expanded = catalogue().expand(reference);
    ASSERT_TRUE(expanded.ok()) << expanded.message();
    EXPECT_EQ(texts(*expanded), std::vector<std::string>{reference});
  }
}

// A reference needs text on both sides of its last colon. Keys are not guessed, so "window" is
// unknown, and "core" does not search the plugins below it, so core:allow-set-title is refused
// although core:window has that permission.
TEST(CatalogueTest, RefusesBadReferences) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"shell", "permission reference shell is not of the form <plugin>:<identifier>"},
      {"shell:", "permission reference shell: is not of the form <plugin>:<identifier>"},
      {":default", "permission reference :default is not of the form <plugin>:<identifier>"},
      {"window:default", "unknown plugin window in the permission catalogue"},
      {"core:window:allow-fly", "plugin core:window has no permission or set allow-fly"},
      {"core:allow-set-title", "plugin core has no permission or set allow-set-title"},
  };
  for (const auto& [reference, message] : cases) {
    const auto expanded = catalogue().expand(reference);
    ASSERT_FALSE(expanded.ok()) << reference;
    EXPECT_EQ(expanded.message(), message);
  }
}

// A plugin with one permission "allow-x" and a default set of the given entries.
PluginManifest manifest_with_default(std::vector<std::string> entries) {
  PluginManifest manifest;
  manifest.permissions["allow-x"].identifier = "allow-x";
  manifest.permissions["allow-x"].commands_allow = {"x"};
  manifest.default_set.emplace();
  manifest.default_set->identifier = "default";
  // An entry without a colon means a permission of this same plugin; one such as b:default names
  // another plugin's set.
  manifest.default_set->permissions = std::move(entries);
  return manifest;
}

// "a:default" reaches itself through "b:default"; "c:default" includes "b" twice, which
// is no cycle, and each permission appears once.
TEST(CatalogueTest, ExpansionStopsAtCyclesAndMergesRepeats) {
  PermissionCatalogue cyclic({{"a", manifest_with_default({"allow-x", "b:default"})},
                              {"b", manifest_with_default({"a:default"})}});
  const auto cycle = cyclic.expand("a:default");
  ASSERT_FALSE(cycle.ok());
  EXPECT_EQ(cycle.message(), "permission set a:default includes itself");

  PermissionCatalogue diamond(
      {{"b", manifest_with_default({"allow-x"})},
       {"c", manifest_with_default({"b:default", "allow-x", "b:default"})}});
  const auto merged = diamond.expand("c:default");
  ASSERT_TRUE(merged.ok()) << merged.message();
  // b:default gives b:allow-x, the plain entry gives c:allow-x, and the second b:default adds
  // nothing, so the order is that of first appearance.
  EXPECT_EQ(texts(*merged), (std::vector<std::string>{"b:allow-x", "c:allow-x"}));
}

// The capability tests expect the same state from an empty capability file.
TEST(GrantTableTest, TheApplicationsTableIsEmpty) {
  const bridge::GrantTable table = bridge::empty_grant_table();
  EXPECT_TRUE(table.allowed_commands.empty());
  EXPECT_TRUE(table.denied_commands.empty());
  EXPECT_TRUE(table.command_scopes.empty());
  EXPECT_TRUE(table.global_scopes.empty());
  EXPECT_FALSE(table.has_app_manifest);
}

}  // namespace
}  // namespace app
