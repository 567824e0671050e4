/*
 * Turns the runtime that discovery found into a callable creation entry. The folder is settled
 * first, then the fixed path below it, then the library is loaded and its entry looked up. Nothing
 * is cached, and after a success the library is not freed, so the entry pointer stays valid.
 */
#include "platform/win32/runtime_loader.h"

#include "base/windows_text.h"

namespace platform::win32 {

namespace {

constexpr std::string_view kClientsKey = "\\Clients\\";
constexpr std::string_view kClientStateKey = "\\ClientState\\";
constexpr std::string_view kFolderValue = "EBWebView";

bool ends_with_separator(std::string_view path) {
  return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

// The ClientState key beside the Clients key that registers an installed runtime.
std::optional<std::string> client_state_key(std::string_view clients_key) {
  // The last match counts: "SOFTWARE\X\Clients\{id}" becomes "SOFTWARE\X\ClientState\{id}". The
  // comparison is case-sensitive.
  const size_t at = clients_key.rfind(kClientsKey);
  if (at == std::string_view::npos) return std::nullopt;
  return std::string(clients_key.substr(0, at)) + std::string(kClientStateKey) +
         std::string(clients_key.substr(at + kClientsKey.size()));
}

}  // namespace

std::string client_library_path(std::string_view runtime_folder) {
  std::string path(runtime_folder);
  if (!path.empty() && !ends_with_separator(path)) path += '\\';
  return path + "EBWebView\\" + std::string(kClientArchitecture) + "\\" +
         std::string(kClientLibraryName);
}

std::optional<std::string> runtime_folder(const webhost::FoundRuntime& runtime,
                                          const webhost::RuntimeSources& sources) {
  // Without a channel the location already is the folder; with one it is a registry key.
  if (!runtime.channel) return runtime.location;
  const auto key = client_state_key(runtime.location);
  if (!key) return std::nullopt;
  for (const auto root :
       {webhost::RegistryRoot::LocalMachine, webhost::RegistryRoot::CurrentUser}) {
    auto folder = sources.registry_value(root, *key, kFolderValue);
    // An empty value counts as missing, so the user's hive still gets its turn.
    if (folder && !folder->empty()) return folder;
  }
  return std::nullopt;
}

base::Result<RuntimeClient> load_runtime_client(const webhost::FoundRuntime& runtime,
                                                const webhost::RuntimeSources& sources) {
  const auto folder = runtime_folder(runtime, sources);
  if (!folder)
    return base::fail("the web view runtime at " + runtime.location + " names no folder");
  const std::string path = client_library_path(*folder);
  // The flag makes Windows look for the library's own dependencies beside it rather than beside
  // the executable; it is defined for absolute paths only.
  HMODULE library =
      LoadLibraryExW(base::wide_text(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!library) {
    return base::fail("cannot load " + path + ": " + base::windows_error_text(GetLastError()));
  }
  auto entry = reinterpret_cast<runtime::CreateEnvironmentEntry>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, runtime::kCreateEnvironmentEntryName)));
  if (!entry) {
    // Read before FreeLibrary, which can overwrite the thread's last error.
    const std::string reason = base::windows_error_text(GetLastError());
    FreeLibrary(library);
    return base::fail(path + " has no " + runtime::kCreateEnvironmentEntryName + ": " + reason);
  }
  return RuntimeClient{entry,
                       runtime.channel ? runtime::kInstalledRuntime : runtime::kRuntimeInFolder};
}

}  // namespace platform::win32
