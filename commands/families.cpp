#include "commands/families.h"

#include "bridge/page_scripts.h"
#include "commands/channel/channel_commands.h"
#include "commands/event/event_commands.h"
#include "commands/webview/webview_commands.h"
#include "commands/window/window_commands.h"
#include "webhost/platform_profile.h"

namespace commands {

namespace {

std::string path_script() {
  return bridge::path_constants_script(webhost::host_profile());
}

// Families whose commands are still to come: a name, a catalogue key and perhaps a script.
const Family kPath{"path", "core:path", {}, &path_script};
const Family kApp{"app", "core:app", {}};
const Family kResources{"resources", "core:resources", {}};
const Family kImage{"image", "core:image", {}};
const Family kMenu{"menu", "core:menu", {}};

}  // namespace

std::span<const Family* const> core_families() {
  static const Family* const families[] = {
      &kPath,      &event_family(), &window_family(), &webview_family(), &kApp,
      &kResources, &kImage,         &kMenu,           &channel_family(),
  };
  return families;
}

}  // namespace commands
