/*
 * Assembles the application context: configuration and package info come first, since either can
 * fail and end the build with its error, and the remaining parts are then filled in.
 */
#include "app/context.h"

#include "app/icons.h"
#include "bridge/page_scripts.h"

namespace app {

base::Result<Context> build_context() {
  auto config = build_configuration();
  if (!config) return config.error();
  auto package = build_package_info();
  if (!package) return package.error();

  Context context;
  context.config = std::move(config).value();
  context.package = std::move(package).value();
  context.catalogue = &permission_catalogue();
  // The application defines no capability, so nothing is granted.
  context.grants = bridge::GrantTable{};
  context.default_icon = default_window_icon();
  // Reads the flag from the context's copy, because config was moved from above.
  if (context.config.app.global_page_api) context.global_scripts = bridge::global_api_bundles();
  return context;
}

}  // namespace app
