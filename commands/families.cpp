#include "commands/families.h"

#include "bridge/page_scripts.h"
#include "commands/app/app_commands.h"
#include "commands/channel/channel_commands.h"
#include "commands/event/event_commands.h"
#include "commands/image/image_commands.h"
#include "commands/path/path_commands.h"
#include "commands/resources/resources_commands.h"
#include "webhost/platform_profile.h"

namespace commands {

namespace {

std::string drag_region_script() {
  return bridge::drag_region_script(webhost::host_profile());
}

// Families whose commands are still to come: a name, a catalogue key and perhaps a script.
const Family kWindow{"window", "core:window", {}, &drag_region_script};
const Family kWebview{"webview", "core:webview", {}};
const Family kMenu{"menu", "core:menu", {}};

}  // namespace

std::span<const Family* const> core_families() {
  static const Family* const families[] = {
      &path_family(),      &event_family(), &kWindow, &kWebview,         &app_family(),
      &resources_family(), &image_family(), &kMenu,   &channel_family(),
  };
  return families;
}

}  // namespace commands
