// Where the runtime's client library is found: under a browser executable folder as given, or
// under the folder an installed runtime's installer records beside its registration.
#include "platform/win32/runtime_loader.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace platform::win32 {
namespace {

using webhost::RegistryRoot;

constexpr char kMachineClients[] =
    "SOFTWARE\\WOW6432Node\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
// Differs from kMachineClients only in ClientState for Clients. The literal is split inside the
// identifier, and the compiler joins the two halves without a gap.
constexpr char kMachineClientState[] =
    "SOFTWARE\\WOW6432Node\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-"
    "00C3A9A7E4C5}";
// The user's path has no WOW6432Node part and spells Software differently. The map in
// RegistrySources compares keys exactly, so spelling and case must match what the lookup asks for.
constexpr char kUserClients[] =
    "Software\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr char kUserClientState[] =
    "Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr char kInstalled[] = "C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\131.0";

// Answers from the map alone: no environment variable is set and no file exists, so a folder can
// come only from the runtime passed in or from a registry value.
struct RegistrySources final : webhost::RuntimeSources {
  std::map<std::tuple<RegistryRoot, std::string, std::string>, std::string> values;
  std::optional<std::string> environment(std::string_view) const override { return std::nullopt; }
  std::optional<std::string> registry_value(RegistryRoot root, std::string_view key,
                                            std::string_view name) const override {
    auto it = values.find({root, std::string(key), std::string(name)});
    // A missing value gives nullopt, while a stored empty string comes back as an empty string.
    // The case with an empty record depends on that difference.
    return it == values.end() ? std::nullopt : std::optional(it->second);
  }
  bool file_exists(std::string_view) const override { return false; }
};

TEST(RuntimeLoaderTest, ClientLibraryLivesUnderTheRuntimeFolder) {
  const std::string expected = "C:\\rt\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
  EXPECT_EQ(client_library_path("C:\\rt"), expected);
  EXPECT_EQ(client_library_path("C:\\rt\\"), expected) << "no second separator";
}

TEST(RuntimeLoaderTest, RuntimeFolderByHowTheRuntimeWasFound) {
  // Without a release channel the last field is the runtime's folder itself; with one, as in the
  // two below, it is the registry key of the registration.
  const webhost::FoundRuntime in_folder{std::nullopt, "", "D:\\runtime"};
  const webhost::FoundRuntime machine{webhost::ReleaseChannel::Stable, "131.0.2903.70",
                                      kMachineClients};
  const webhost::FoundRuntime user{webhost::ReleaseChannel::Stable, "131.0.2903.70", kUserClients};
  struct Case {
    const char* why;
    webhost::FoundRuntime runtime;
    std::map<std::tuple<RegistryRoot, std::string, std::string>, std::string> registry;
    std::optional<std::string> folder;
  };
  const Case cases[] = {
      {"a browser executable folder is the runtime's folder", in_folder, {}, "D:\\runtime"},
      {"an installed runtime records its folder in the ClientState key beside its registration",
       machine,
       {{{RegistryRoot::LocalMachine, kMachineClientState, "EBWebView"}, kInstalled}},
       kInstalled},
      {"the user's record serves when the machine has none",
       user,
       {{{RegistryRoot::CurrentUser, kUserClientState, "EBWebView"}, kInstalled}},
       kInstalled},
      {"the machine's record comes first",
       user,
       {{{RegistryRoot::LocalMachine, kUserClientState, "EBWebView"}, "M:\\"},
        {{RegistryRoot::CurrentUser, kUserClientState, "EBWebView"}, kInstalled}},
       "M:\\"},
      {"no record, no folder", machine, {}, std::nullopt},
      {"an empty record is none",
       machine,
       {{{RegistryRoot::LocalMachine, kMachineClientState, "EBWebView"}, ""}},
       std::nullopt},
  };
  for (const Case& c : cases) {
    RegistrySources sources;
    // Each case starts from a fresh registry, so no record carries over into the next one.
    sources.values = c.registry;
    EXPECT_EQ(runtime_folder(c.runtime, sources), c.folder) << c.why;
  }
}

TEST(RuntimeLoaderTest, LoadingFailsWithThePathWhenTheLibraryIsMissing) {
  RegistrySources sources;
  // The runtime is given by folder, with no channel, so the empty registry plays no part and the
  // failure comes from the library that is not there.
  const auto loaded =
      load_runtime_client({std::nullopt, "", "C:\\nowhere-velmora-runtime"}, sources);
  ASSERT_FALSE(loaded);
  // Searches for the text instead of comparing the whole message, which leaves room for further
  // detail around the path.
  EXPECT_NE(
      loaded.message().find(
          "cannot load C:\\nowhere-velmora-runtime\\EBWebView\\x64\\EmbeddedBrowserWebView.dll"),
      std::string::npos)
      << loaded.message();
}

}  // namespace
}  // namespace platform::win32
