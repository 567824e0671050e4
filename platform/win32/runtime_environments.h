#pragma once
// The runtime's browser environments: one per profile folder, created the first time a web view
// uses the folder and kept for the life of the process, so that web views with the same folder
// share one browser and its profile. Loop thread only.

#include <map>
#include <memory>
#include <string>

#include "base/result.h"
#include "platform/win32/runtime_com.h"
#include "platform/win32/runtime_loader.h"

namespace platform::win32 {

// What an environment is created with: the profile folder, which must exist, the browser's
// command line and its language.
struct EnvironmentSettings {
  std::string profile_folder;
  std::string browser_arguments;
  std::string language;
};

class RuntimeEnvironments {
 public:
  explicit RuntimeEnvironments(RuntimeClient client) : client_(client) {}

  // The environment of the settings' folder; the first web view of a folder decides its
  // arguments and language. Creating one dispatches window messages until the runtime answers.
  base::Result<ComRef<runtime::ICoreWebView2Environment>> for_folder(
      const EnvironmentSettings& settings);
  // Forgets `environment`, whose browser process exited: the next web view of its folder gets
  // a new one.
  void forget(const runtime::ICoreWebView2Environment* environment);

 private:
  base::Result<ComRef<runtime::ICoreWebView2Environment>> create(
      const EnvironmentSettings& settings);

  RuntimeClient client_;
  std::map<std::string, ComRef<runtime::ICoreWebView2Environment>> environments_;
};

}  // namespace platform::win32
