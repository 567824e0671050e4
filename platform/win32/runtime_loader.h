#pragma once
// Loading the runtime's client library from the runtime that discovery found, and creating a
// browser environment through the library's creation entry. No loader library of the runtime's
// vendor is shipped or needed: the client library lives in the runtime's folder, under
// EBWebView\<architecture>\.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/win32/webview_runtime_api.h"
#include "webhost/runtime_discovery.h"

namespace platform::win32 {

// The client library's file name and the folder, below a runtime's folder, that holds it.
inline constexpr std::string_view kClientLibraryName = "EmbeddedBrowserWebView.dll";
// This build's architecture, as the runtime names its folders.
#if defined(__x86_64__) || defined(_M_X64)
inline constexpr std::string_view kClientArchitecture = "x64";
#elif defined(__aarch64__) || defined(_M_ARM64)
inline constexpr std::string_view kClientArchitecture = "arm64";
#else
inline constexpr std::string_view kClientArchitecture = "x86";
#endif

// "FOLDER\EBWebView\x64\EmbeddedBrowserWebView.dll"
std::string client_library_path(std::string_view runtime_folder);

// Where a found runtime lives: the browser executable folder as given, or for an installed
// runtime the folder its installer records in the "EBWebView" value of its ClientState key,
// the machine's before the user's. Empty when that record is missing.
std::optional<std::string> runtime_folder(const webhost::FoundRuntime& runtime,
                                          const webhost::RuntimeSources& sources);

// The runtime's client library, loaded for the life of the process.
struct RuntimeClient {
  runtime::CreateEnvironmentEntry create_environment = nullptr;
  int runtime_kind = runtime::kInstalledRuntime;
};

// Loads the client library of `runtime` and finds its creation entry; fails with the path and
// the system's reason.
base::Result<RuntimeClient> load_runtime_client(const webhost::FoundRuntime& runtime,
                                                const webhost::RuntimeSources& sources);

}  // namespace platform::win32
