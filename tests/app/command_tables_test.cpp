#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/catalogue.h"
#include "bridge/plugin.h"
#include "commands/families.h"

namespace {

std::set<std::string> catalogue_commands(const app::PluginManifest& manifest) {
  std::set<std::string> names;
  for (const auto& [identifier, permission] : manifest.permissions) {
    names.insert(permission.commands_allow.begin(), permission.commands_allow.end());
    names.insert(permission.commands_deny.begin(), permission.commands_deny.end());
  }
  return names;
}

// A family that has commands serves exactly the commands its catalogue key grants, less the
// names it declares to be no command: a catalogue entry without a handler could be granted
// and then not found, a handler without an entry could never be granted.
TEST(CommandTables, EveryBuiltFamilyServesExactlyItsCatalogueCommands) {
  for (const commands::Family* family : commands::core_families()) {
    if (family->catalogue_key.empty()) continue;
    const auto* manifest = app::permission_catalogue().find(family->catalogue_key);
    ASSERT_NE(manifest, nullptr) << family->catalogue_key << " is not in the catalogue";
    if (family->commands.empty()) continue;  // not built yet
    std::set<std::string> handlers;
    for (const auto& definition : family->commands) {
      EXPECT_TRUE(handlers.insert(std::string(definition.name)).second)
          << family->plugin << "|" << definition.name << " is defined twice";
    }
    std::set<std::string> served = catalogue_commands(*manifest);
    for (std::string_view name : family->not_commands) {
      EXPECT_EQ(handlers.count(std::string(name)), 0u)
          << family->plugin << "|" << name << " is declared no command but has a handler";
      EXPECT_EQ(served.erase(std::string(name)), 1u)
          << family->plugin << "|" << name << " is declared no command but is not catalogued";
    }
    EXPECT_EQ(handlers, served) << family->plugin;
  }
}

TEST(CommandTables, PluginNamesAreDistinctAndNotReserved) {
  std::set<std::string_view> names;
  for (const commands::Family* family : commands::core_families()) {
    EXPECT_TRUE(names.insert(family->plugin).second) << family->plugin;
    EXPECT_FALSE(bridge::is_reserved_plugin_name(family->plugin)) << family->plugin;
  }
}

}  // namespace
