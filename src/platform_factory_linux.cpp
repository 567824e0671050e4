// The Linux platform: GTK's window system and GIO's address opener.

#include "platform/gtk/gio_address_opener.h"
#include "platform/gtk/gtk_window_system.h"
#include "src/platform_factory.h"

namespace program {

base::Result<std::unique_ptr<webhost::WindowSystem>> open_window_system() {
  return platform::gtk::GtkWindowSystem::open();
}

std::shared_ptr<webhost::AddressOpener> make_address_opener() {
  return platform::gtk::GioAddressOpener::create();
}

}  // namespace program
