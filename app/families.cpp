/*
 * Keeps the table of command families in a function-local static array and hands out a span over
 * it, so callers borrow the table and never own it.
 */
#include "app/families.h"

#include "commands/app/app_commands.h"
#include "commands/channel/channel_commands.h"
#include "commands/event/event_commands.h"
#include "commands/image/image_commands.h"
#include "commands/menu/menu_commands.h"
#include "commands/path/path_commands.h"
#include "commands/resources/resources_commands.h"
#include "commands/webview/webview_commands.h"
#include "commands/window/window_commands.h"
#include "shell/shell_family.h"

namespace app {

std::span<const commands::Family* const> served_families() {
  // Holds addresses, not copies. Being static, the array outlives the call, which the returned
  // span depends on.
  static const commands::Family* const families[] = {
      &shell::shell_family(),        &commands::path_family(),    &commands::event_family(),
      &commands::window_family(),    &commands::webview_family(), &commands::app_family(),
      &commands::resources_family(), &commands::image_family(),   &commands::menu_family(),
      &commands::channel_family(),
  };
  // The span takes its length from the array, so a family added above needs no separate count.
  return families;
}

}  // namespace app
