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

// Catalogue commands that no family serves on purpose, with the reason.
struct Unserved {
  std::string_view catalogue_key;
  std::string_view command;
  const char* why;
};
constexpr Unserved kUnserved[] = {
    {"core:app", "register_listener",
     "plugin listeners (the back button) exist on no desktop; the page gets command-not-found"},
    {"core:app", "remove_listener", "as register_listener"},
};

std::set<std::string> unserved_commands(std::string_view catalogue_key) {
  std::set<std::string> names;
  for (const auto& entry : kUnserved) {
    if (entry.catalogue_key == catalogue_key) names.insert(std::string(entry.command));
  }
  return names;
}

// A family that has commands serves exactly the commands its catalogue key grants, less the
// documented exceptions: a catalogue entry without a handler could be granted and then not
// found, a handler without an entry could never be granted.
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
    auto expected = catalogue_commands(*manifest);
    for (const auto& name : unserved_commands(family->catalogue_key)) {
      EXPECT_EQ(expected.erase(name), 1u) << family->catalogue_key << " has no " << name;
      EXPECT_EQ(handlers.count(name), 0u) << family->plugin << "|" << name << " is served";
    }
    EXPECT_EQ(handlers, expected) << family->plugin;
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
