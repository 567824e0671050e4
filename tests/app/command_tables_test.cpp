#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/catalogue.h"
#include "app/families.h"
#include "bridge/plugin.h"

namespace {

std::set<std::string> catalogue_commands(const app::PluginManifest& manifest) {
  std::set<std::string> names;
  for (const auto& [identifier, permission] : manifest.permissions) {
    names.insert(permission.commands_allow.begin(), permission.commands_allow.end());
    names.insert(permission.commands_deny.begin(), permission.commands_deny.end());
  }
  return names;
}

// The names each catalogue key gets from the families under it: their commands and the
// names they declare to be no command.
std::map<std::string, std::set<std::string>> family_names() {
  std::map<std::string, std::set<std::string>> names;
  for (const commands::Family* family : app::served_families()) {
    if (family->catalogue_key.empty()) continue;
    auto& key_names = names[std::string(family->catalogue_key)];
    for (const auto& definition : family->commands) {
      EXPECT_TRUE(key_names.insert(std::string(definition.name)).second)
          << family->plugin << "|" << definition.name << " is defined twice";
    }
    for (const auto& name : family->not_commands) {
      EXPECT_TRUE(key_names.insert(std::string(name.name)).second)
          << family->plugin << "|" << name.name << " is declared no command but has a handler";
    }
  }
  return names;
}

// Every family the application serves, the shell included, has its commands in the
// catalogue under its key, and the catalogue lists nothing under a family's key that no
// family serves: a catalogue entry without a handler could be granted and then not found, a
// handler without an entry could never be granted. The keys no family serves are the
// catalogue's own.
TEST(CommandTables, TheCatalogueListsExactlyTheServedFamiliesCommands) {
  const std::set<std::string> catalogue_only = {"core", "core:tray"};
  const auto served = family_names();
  EXPECT_TRUE(served.contains("shell"));
  for (const std::string& key : app::permission_catalogue().keys()) {
    const auto found = served.find(key);
    if (found == served.end()) {
      EXPECT_TRUE(catalogue_only.contains(key)) << key << " is served by no family";
      continue;
    }
    EXPECT_FALSE(catalogue_only.contains(key)) << key;
    EXPECT_EQ(catalogue_commands(*app::permission_catalogue().find(key)), found->second) << key;
  }
  for (const auto& [key, names] : served) {
    EXPECT_NE(app::permission_catalogue().find(key), nullptr) << key << " is not in the catalogue";
  }
}

TEST(CommandTables, PluginNamesAreDistinctAndNotReserved) {
  std::set<std::string_view> names;
  for (const commands::Family* family : app::served_families()) {
    EXPECT_TRUE(names.insert(family->plugin).second) << family->plugin;
    EXPECT_FALSE(bridge::is_reserved_plugin_name(family->plugin)) << family->plugin;
  }
}

}  // namespace
