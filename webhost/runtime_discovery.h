#pragma once
// Finding an installed web view runtime on Windows before a web view is created. The rules are
// portable: they read the system through RuntimeSources, which the Windows backend binds to the
// environment, the registry and the file system, and which tests fill from tables.
//
// What is honoured, strongest first:
//  - policy values under "Software\Policies\Microsoft\Edge\WebView2\<setting>" (the machine's,
//    then the user's), named after the program's file name or "*" for every program;
//  - the environment variables WEBVIEW2_BROWSER_EXECUTABLE_FOLDER, WEBVIEW2_USER_DATA_FOLDER,
//    WEBVIEW2_RELEASE_CHANNEL_PREFERENCE, WEBVIEW2_RELEASE_CHANNELS and
//    WEBVIEW2_CHANNEL_SEARCH_KIND.
// A browser executable folder, when given, is the runtime (found if it holds the runtime's
// program); otherwise the installed runtimes registered per machine and per user are searched,
// channel by channel, in the order the channel settings give.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace webhost {

enum class RegistryRoot { LocalMachine, CurrentUser };

// Where discovery reads the system from. Every member may be called from any thread.
class RuntimeSources {
 public:
  virtual ~RuntimeSources() = default;
  // An environment variable's value; empty when it is not set.
  virtual std::optional<std::string> environment(std::string_view name) const = 0;
  // A registry value as text: a string value as it stands, a number in decimal; empty when the
  // key or the value does not exist. `key` is below `root`, with backslashes.
  virtual std::optional<std::string> registry_value(RegistryRoot root, std::string_view key,
                                                    std::string_view name) const = 0;
  // Whether `path` names an existing file.
  virtual bool file_exists(std::string_view path) const = 0;
};

// The release channels, numbered as the channel settings write them.
enum class ReleaseChannel : std::uint8_t { Stable = 0, Beta = 1, Dev = 2, Canary = 3 };
inline constexpr std::array<ReleaseChannel, 4> kAllReleaseChannels = {
    ReleaseChannel::Stable, ReleaseChannel::Beta, ReleaseChannel::Dev, ReleaseChannel::Canary};

// The settings that change discovery, as read from policy and environment.
struct RuntimeOverrides {
  std::optional<std::string> browser_executable_folder;
  std::optional<std::string> user_data_folder;
  // The channels to search, most stable first unless `least_stable_first`.
  std::vector<ReleaseChannel> channels{kAllReleaseChannels.begin(), kAllReleaseChannels.end()};
  bool least_stable_first = false;
  bool operator==(const RuntimeOverrides&) const = default;
};

// Reads the overrides that apply to the program file `program_name` ("velmora.exe"). Values
// that do not parse are ignored, as if they were not set.
RuntimeOverrides read_runtime_overrides(const RuntimeSources& sources,
                                        std::string_view program_name);

struct FoundRuntime {
  std::optional<ReleaseChannel> channel;  // empty for a browser executable folder
  std::string version;                    // empty for a browser executable folder
  std::string location;                   // the registry key that registers it, or the folder
  bool operator==(const FoundRuntime&) const = default;
};

// The runtime a web view would be created with, or empty when none is installed.
std::optional<FoundRuntime> find_runtime(const RuntimeSources& sources,
                                         std::string_view program_name);

// The runtime's own program inside a browser executable folder.
inline constexpr std::string_view kRuntimeProgram = "msedgewebview2.exe";

}  // namespace webhost
