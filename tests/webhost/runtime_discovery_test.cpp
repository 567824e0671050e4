/*
 * Tests the search for a WebView2 runtime against an environment, registry and file list held in
 * memory, so it runs on any system. A case fills a FakeSources, passes it to find_runtime with the
 * program's name, and compares the whole result or its absence. The cases fix the precedence: a
 * configured browser folder settles the search before the registered channels are looked at, and
 * policies in the registry win over environment variables.
 */
#include "webhost/runtime_discovery.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

namespace webhost {
namespace {

// Policies are matched against this name: a value stored under it or under "*" applies, one under
// "other.exe" does not.
constexpr std::string_view kProgram = "velmora.exe";
// A found runtime reports the key it was registered under, so these texts must match the searched
// keys exactly. This machine-wide key goes through WOW6432Node, while the beta key below does not.
constexpr std::string_view kStableKey =
    "SOFTWARE\\WOW6432Node\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr std::string_view kStableUserKey =
    "Software\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr std::string_view kBetaKey =
    "SOFTWARE\\Microsoft\\EdgeUpdate\\Clients\\{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}";
constexpr std::string_view kCanaryUserKey =
    "Software\\Microsoft\\EdgeUpdate\\Clients\\{65C35B14-6C1D-4122-AC46-7148CC9D6497}";
// Ends in a backslash because policy() appends the setting's name directly.
constexpr std::string_view kPolicy = "Software\\Policies\\Microsoft\\Edge\\WebView2\\";

using RegistryEntry = std::tuple<RegistryRoot, std::string, std::string>;

// Whatever a test does not put into the three containers reads as absent, so a default-made object
// is a machine with nothing installed. Lookups are exact, including letter case, unlike those of
// the real Windows registry and file system.
struct FakeSources final : RuntimeSources {
  std::map<std::string, std::string> env;
  std::map<RegistryEntry, std::string> registry;
  std::set<std::string> files;

  std::optional<std::string> environment(std::string_view name) const override {
    auto it = env.find(std::string(name));
    return it == env.end() ? std::nullopt : std::optional(it->second);
  }
  std::optional<std::string> registry_value(RegistryRoot root, std::string_view key,
                                            std::string_view name) const override {
    auto it = registry.find({root, std::string(key), std::string(name)});
    return it == registry.end() ? std::nullopt : std::optional(it->second);
  }
  bool file_exists(std::string_view path) const override {
    return files.contains(std::string(path));
  }

  // Stores the version under the value name "pv". Returning *this allows chaining, also on a
  // temporary: the case copies the object before the temporary is destroyed.
  FakeSources& registered(RegistryRoot root, std::string_view key, std::string version) {
    registry[{root, std::string(key), "pv"}] = std::move(version);
    return *this;
  }
  FakeSources& policy(RegistryRoot root, std::string_view setting, std::string_view name,
                      std::string value) {
    // The setting is the last part of the key and the program is the value's name, so
    // "ReleaseChannels" for "other.exe" is the value "other.exe" under a key ending in
    // "\WebView2\ReleaseChannels".
    registry[{root, std::string(kPolicy) + std::string(setting), std::string(name)}] =
        std::move(value);
    return *this;
  }
};

constexpr auto HKLM = RegistryRoot::LocalMachine;
constexpr auto HKCU = RegistryRoot::CurrentUser;

FoundRuntime registered(ReleaseChannel channel, std::string version, std::string_view key) {
  return FoundRuntime{channel, std::move(version), std::string(key)};
}
// A runtime found through a configured folder has no channel and an empty version, and the path is
// reported as it was configured, with a trailing backslash if it had one.
FoundRuntime folder(std::string path) {
  return FoundRuntime{std::nullopt, "", std::move(path)};
}

TEST(RuntimeDiscoveryTest, Cases) {
  struct Case {
    const char* why;
    FakeSources sources;
    std::optional<FoundRuntime> expected;
  };
  const Case cases[] = {
      {"nothing installed, as under wine", FakeSources{}, std::nullopt},
      {"the runtime registered for the machine",
       FakeSources{}.registered(HKLM, kStableKey, "120.0.2210.91"),
       registered(ReleaseChannel::Stable, "120.0.2210.91", kStableKey)},
      {"the runtime registered for this user only",
       FakeSources{}.registered(HKCU, kStableUserKey, "131.0.1.2"),
       registered(ReleaseChannel::Stable, "131.0.1.2", kStableUserKey)},
      {"an uninstalled runtime leaves the version 0.0.0.0",
       FakeSources{}.registered(HKLM, kStableKey, "0.0.0.0"), std::nullopt},
      {"a version that is not four numbers is no installation",
       FakeSources{}.registered(HKLM, kStableKey, "120.0"), std::nullopt},
      {"without the runtime, a beta browser serves",
       FakeSources{}.registered(HKLM, kBetaKey, "121.0.1.0"),
       registered(ReleaseChannel::Beta, "121.0.1.0", kBetaKey)},
      {"the most stable channel is searched first",
       FakeSources{}
           .registered(HKLM, kStableKey, "120.0.1.0")
           .registered(HKCU, kCanaryUserKey, "123.0.1.0"),
       registered(ReleaseChannel::Stable, "120.0.1.0", kStableKey)},
      {"preference 1 searches the least stable first",
       [] {
         // A lambda builds the sources where a case has to set env or files, which have no
         // chaining helper.
         FakeSources s;
         s.registered(HKLM, kStableKey, "120.0.1.0").registered(HKCU, kCanaryUserKey, "123.0.1.0");
         s.env["WEBVIEW2_RELEASE_CHANNEL_PREFERENCE"] = "1";
         return s;
       }(),
       registered(ReleaseChannel::Canary, "123.0.1.0", kCanaryUserKey)},
      {"the search kind wins over the older preference",
       [] {
         FakeSources s;
         s.registered(HKLM, kStableKey, "120.0.1.0").registered(HKCU, kCanaryUserKey, "123.0.1.0");
         s.env["WEBVIEW2_RELEASE_CHANNEL_PREFERENCE"] = "1";
         // With 1 in the older variable and 0 in this one, the stable runtime is found again, so
         // the older one was not used.
         s.env["WEBVIEW2_CHANNEL_SEARCH_KIND"] = "0";
         return s;
       }(),
       registered(ReleaseChannel::Stable, "120.0.1.0", kStableKey)},
      {"a channel list leaves the other channels out",
       [] {
         FakeSources s;
         s.registered(HKLM, kStableKey, "120.0.1.0").registered(HKLM, kBetaKey, "121.0.1.0");
         // Stable is registered and would come first, but the list does not name it. The spaces
         // around the numbers must not spoil them.
         s.env["WEBVIEW2_RELEASE_CHANNELS"] = " 1, 3";
         return s;
       }(),
       registered(ReleaseChannel::Beta, "121.0.1.0", kBetaKey)},
      {"a channel list naming no channel is ignored",
       [] {
         FakeSources s;
         s.registered(HKLM, kStableKey, "120.0.1.0");
         // Neither entry names a channel, so the list is dropped as a whole instead of leaving
         // nothing to search.
         s.env["WEBVIEW2_RELEASE_CHANNELS"] = "7,x";
         return s;
       }(),
       registered(ReleaseChannel::Stable, "120.0.1.0", kStableKey)},
      {"a browser folder holding the runtime's program is the runtime",
       [] {
         FakeSources s;
         s.env["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = "C:\\rt\\";
         // The folder already ends in a backslash, so the program's path has just one; "D:\policy"
         // further down has one added.
         s.files.insert("C:\\rt\\msedgewebview2.exe");
         return s;
       }(),
       folder("C:\\rt\\")},
      {"a browser folder without the program finds nothing, installed runtimes aside",
       [] {
         FakeSources s;
         s.registered(HKLM, kStableKey, "120.0.1.0");
         // The folder is binding: without the program in it the search ends, although a stable
         // runtime is registered.
         s.env["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = "C:\\empty";
         return s;
       }(),
       std::nullopt},
      {"a user policy for every program wins over the environment",
       [] {
         FakeSources s;
         s.policy(HKCU, "BrowserExecutableFolder", "*", "D:\\policy");
         s.env["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = "C:\\env";
         s.files = {"D:\\policy\\msedgewebview2.exe", "C:\\env\\msedgewebview2.exe"};
         return s;
       }(),
       folder("D:\\policy")},
      {"the machine's policy for this program wins over the user's and over '*'",
       [] {
         FakeSources s;
         s.policy(HKLM, "BrowserExecutableFolder", "*", "A:");
         s.policy(HKLM, "BrowserExecutableFolder", "velmora.exe", "B:");
         s.policy(HKCU, "BrowserExecutableFolder", "velmora.exe", "C:");
         // All three folders hold the program, so only the precedence of the policies can pick
         // "B:".
         s.files = {"A:\\msedgewebview2.exe", "B:\\msedgewebview2.exe", "C:\\msedgewebview2.exe"};
         return s;
       }(),
       folder("B:")},
      {"a policy for another program does not apply",
       FakeSources{}
           .policy(HKLM, "ReleaseChannels", "other.exe", "3")
           .registered(HKLM, kStableKey, "1.2.3.4"),
       registered(ReleaseChannel::Stable, "1.2.3.4", kStableKey)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_runtime(c.sources, kProgram), c.expected) << c.why;
  }
}

TEST(RuntimeDiscoveryTest, UserDataFolderOverride) {
  FakeSources sources;
  EXPECT_EQ(read_runtime_overrides(sources, kProgram).user_data_folder, std::nullopt);
  // The steps build on the same object: the variable stays set when the policy is added below, so
  // the last check shows the policy winning over it.
  sources.env["WEBVIEW2_USER_DATA_FOLDER"] = "C:\\data";
  EXPECT_EQ(read_runtime_overrides(sources, kProgram).user_data_folder, "C:\\data");
  sources.policy(HKLM, "UserDataFolder", "*", "D:\\data");
  EXPECT_EQ(read_runtime_overrides(sources, kProgram).user_data_folder, "D:\\data");
}

}  // namespace
}  // namespace webhost
