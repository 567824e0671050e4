/*
 * Initialises the members in the order the class declares them, since the script is rendered
 * around the key drawn just before it.
 */
#include "app/builder.h"

#include "app/families.h"
#include "bridge/invoke_key.h"
#include "bridge/page_scripts.h"
#include "webhost/platform_profile.h"

namespace app {

Builder::Builder()
    : invoke_key_(bridge::draw_invoke_key()),
      invoke_script_(bridge::render_invoke_script(webhost::host_profile(), invoke_key_)),
      families_(served_families().begin(), served_families().end()) {}

}  // namespace app
