#pragma once
// What the configuration says about the application, as the app and path commands read it.
// The application fills it once from its context; read-only afterwards.

#include <optional>
#include <string>

#include "webhost/image.h"

namespace commands {

struct AppFacts {
  std::string name;        // the package name, "Velmora"
  std::string version;     // the package version, "0.1.0"
  std::string identifier;  // "com.velmora.desktop": names the application's own folders
  // The icon of windows that set none of their own; empty when there is none.
  std::optional<webhost::RgbaImage> default_window_icon;
};

}  // namespace commands
