/*
 * Lists the built-in command families in one fixed order, which is the order of plugin
 * registration.
 */
#include "commands/families.h"

#include "bridge/page_scripts.h"
#include "commands/app/app_commands.h"
#include "commands/channel/channel_commands.h"
#include "commands/event/event_commands.h"
#include "commands/image/image_commands.h"
#include "commands/menu/menu_commands.h"
#include "commands/path/path_commands.h"
#include "commands/resources/resources_commands.h"
#include "commands/webview/webview_commands.h"
#include "commands/window/window_commands.h"
#include "webhost/platform_profile.h"

namespace commands {

std::span<const Family* const> core_families() {
  // The array is static because the returned span points into it; it is filled on the first call,
  // which also builds the families it names.
  static const Family* const families[] = {
      &path_family(),      &event_family(), &window_family(), &webview_family(), &app_family(),
      &resources_family(), &image_family(), &menu_family(),   &channel_family(),
  };
  return families;
}

}  // namespace commands
