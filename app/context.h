#pragma once
// The application context: everything fixed at build time, made once at start-up on
// its own thread and moved into the application. Read-only afterwards.

#include <string>
#include <vector>

#include "app/catalogue.h"
#include "app/config.h"
#include "base/result.h"
#include "bridge/grant_table.h"
#include "webhost/app_scheme.h"
#include "webhost/image.h"

namespace app {

struct Context {
  Configuration config;
  PackageInfo package;
  const PermissionCatalogue* catalogue = nullptr;
  bridge::GrantTable grants;
  // Page libraries placed in every page's main frame, in order.
  std::vector<std::string> global_scripts;
  // Files the app scheme serves; the application's front end is remote, so it has none.
  webhost::AssetTable assets;
  webhost::RgbaImage default_icon;
};

base::Result<Context> build_context();

}  // namespace app
