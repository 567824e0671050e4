/*
 * Decides which installed runtime a web view would use, reading the system only through
 * RuntimeSources. find_runtime first collects the overrides, each setting through read_setting,
 * which tries policy before environment. A browser folder then settles the result alone; otherwise
 * the channel list, reversed when the least stable is wanted first, drives one registry search per
 * channel until a usable version turns up. No state is kept between calls, so each call reads the
 * system afresh.
 */
#include "webhost/runtime_discovery.h"

#include <algorithm>

#include "base/ascii.h"

namespace webhost {

namespace {

// One setting that may be given by policy or by the environment.
struct OverrideSetting {
  std::string_view policy_key;  // below kPolicyRoot
  std::string_view variable;
};

constexpr std::string_view kPolicyRoot = "Software\\Policies\\Microsoft\\Edge\\WebView2\\";
constexpr OverrideSetting kBrowserFolder{"BrowserExecutableFolder",
                                         "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"};
constexpr OverrideSetting kUserDataFolder{"UserDataFolder", "WEBVIEW2_USER_DATA_FOLDER"};
constexpr OverrideSetting kChannelPreference{"ReleaseChannelPreference",
                                             "WEBVIEW2_RELEASE_CHANNEL_PREFERENCE"};
constexpr OverrideSetting kChannels{"ReleaseChannels", "WEBVIEW2_RELEASE_CHANNELS"};
constexpr OverrideSetting kChannelSearchKind{"ChannelSearchKind", "WEBVIEW2_CHANNEL_SEARCH_KIND"};

// The installer's client id of each channel, in channel order.
constexpr std::array<std::string_view, 4> kChannelClientIds = {
    "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}",  // the runtime itself
    "{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}",  // beta
    "{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}",  // dev
    "{65C35B14-6C1D-4122-AC46-7148CC9D6497}",  // canary
};

// Where an installation registers itself, searched in this order; the client id follows.
struct RegistrationPlace {
  RegistryRoot root;
  std::string_view key_prefix;
};
constexpr std::array<RegistrationPlace, 3> kRegistrationPlaces = {{
    {RegistryRoot::LocalMachine, "SOFTWARE\\WOW6432Node\\Microsoft\\EdgeUpdate\\Clients\\"},
    {RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\EdgeUpdate\\Clients\\"},
    {RegistryRoot::CurrentUser, "Software\\Microsoft\\EdgeUpdate\\Clients\\"},
}};
constexpr std::string_view kVersionValue = "pv";

// An empty value counts as unset, so read_setting goes on to the next source instead of stopping
// at it.
std::optional<std::string> non_empty(std::optional<std::string> value) {
  if (value && value->empty()) return std::nullopt;
  return value;
}

// The policy value for this program (its own name before "*"), the machine's before the
// user's; else the environment variable.
std::optional<std::string> read_setting(const RuntimeSources& sources,
                                        const OverrideSetting& setting,
                                        std::string_view program_name) {
  const std::string key = std::string(kPolicyRoot) + std::string(setting.policy_key);
  // The root is the outer loop, so a machine value under "*" wins over a user value under the
  // program's own name.
  for (const RegistryRoot root : {RegistryRoot::LocalMachine, RegistryRoot::CurrentUser}) {
    for (const std::string_view name : {program_name, std::string_view("*")}) {
      if (auto value = non_empty(sources.registry_value(root, key, name))) return value;
    }
  }
  return non_empty(sources.environment(setting.variable));
}

bool is_space(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<ReleaseChannel> parse_channel(std::string_view text) {
  text = trim(text);
  if (text.size() != 1 || text[0] < '0' || text[0] > '3') return std::nullopt;
  return static_cast<ReleaseChannel>(text[0] - '0');
}

// "0,2,3": the channels named, in stability order; entries that name no channel are skipped.
std::optional<std::vector<ReleaseChannel>> parse_channels(std::string_view text) {
  std::vector<ReleaseChannel> channels;
  // Walking the channels outside and the text inside puts the result in stability order and drops
  // repeats: "3,0,3" gives Stable, Canary.
  for (const ReleaseChannel channel : kAllReleaseChannels) {
    std::string_view rest = text;
    while (!rest.empty()) {
      const size_t comma = rest.find(',');
      const std::string_view entry = rest.substr(0, comma);
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      // An entry that does not parse is an empty optional, which equals no channel, so it is
      // passed over.
      if (parse_channel(entry) == channel) {
        channels.push_back(channel);
        break;
      }
    }
  }
  // A list naming no channel is reported as no setting, so the caller keeps its default channels.
  if (channels.empty()) return std::nullopt;
  return channels;
}

// "0": most stable first; "1": least stable first.
std::optional<bool> parse_least_stable_first(std::string_view text) {
  text = trim(text);
  if (text == "0") return false;
  if (text == "1") return true;
  return std::nullopt;
}

// A registered version: four dot-separated numbers, not all zero.
bool is_installed_version(std::string_view version) {
  int parts = 0;
  bool digits = false, non_zero = false;
  for (const char c : version) {
    if (c == '.') {
      if (!digits) return false;
      ++parts;
      digits = false;
    } else if (base::ascii::is_digit(c)) {
      digits = true;
      non_zero = non_zero || c != '0';
    } else {
      return false;
    }
  }
  return digits && parts == 3 && non_zero;
}

std::optional<FoundRuntime> find_in_folder(const RuntimeSources& sources, std::string folder) {
  std::string program = folder;
  // The folder may end in either slash; the result's location keeps it as given, without the added
  // separator.
  if (!program.empty() && program.back() != '\\' && program.back() != '/') program += '\\';
  program += kRuntimeProgram;
  if (!sources.file_exists(program)) return std::nullopt;
  return FoundRuntime{std::nullopt, "", std::move(folder)};
}

std::optional<FoundRuntime> find_registered(const RuntimeSources& sources, ReleaseChannel channel) {
  // The enum value is the index, so the id table must stay in the order of ReleaseChannel.
  const std::string_view client_id = kChannelClientIds[static_cast<size_t>(channel)];
  for (const RegistrationPlace& place : kRegistrationPlaces) {
    const std::string key = std::string(place.key_prefix) + std::string(client_id);
    auto version = sources.registry_value(place.root, key, kVersionValue);
    // A registration with an unusable version does not end the search; the next place is still
    // tried.
    if (version && is_installed_version(*version)) {
      return FoundRuntime{channel, std::move(*version), key};
    }
  }
  return std::nullopt;
}

}  // namespace

RuntimeOverrides read_runtime_overrides(const RuntimeSources& sources,
                                        std::string_view program_name) {
  RuntimeOverrides overrides;
  overrides.browser_executable_folder = read_setting(sources, kBrowserFolder, program_name);
  overrides.user_data_folder = read_setting(sources, kUserDataFolder, program_name);
  if (auto text = read_setting(sources, kChannels, program_name)) {
    if (auto channels = parse_channels(*text)) overrides.channels = std::move(*channels);
  }
  // The search kind is the newer name of the channel preference and wins over it.
  for (const OverrideSetting* setting : {&kChannelSearchKind, &kChannelPreference}) {
    // The older preference is reached when the search kind is missing or does not parse, so a bad
    // newer value does not hide a valid older one.
    auto text = read_setting(sources, *setting, program_name);
    auto least_stable_first = text ? parse_least_stable_first(*text) : std::nullopt;
    if (least_stable_first) {
      overrides.least_stable_first = *least_stable_first;
      break;
    }
  }
  return overrides;
}

std::optional<FoundRuntime> find_runtime(const RuntimeSources& sources,
                                         std::string_view program_name) {
  RuntimeOverrides overrides = read_runtime_overrides(sources, program_name);
  // A given folder is final: if it lacks the runtime's program the result is empty and no
  // registered runtime is searched for.
  if (overrides.browser_executable_folder) {
    return find_in_folder(sources, std::move(*overrides.browser_executable_folder));
  }
  if (overrides.least_stable_first) {
    // parse_channels and the default list both give stability order, so reversing is enough:
    // "0,2,3" is searched as Canary, Dev, Stable.
    std::reverse(overrides.channels.begin(), overrides.channels.end());
  }
  for (const ReleaseChannel channel : overrides.channels) {
    if (auto found = find_registered(sources, channel)) return found;
  }
  return std::nullopt;
}

}  // namespace webhost
