// The program: start-up on the GTK window system.

#include "app/startup.h"
#include "base/thread.h"
#include "platform/gtk/gio_address_opener.h"
#include "platform/gtk/gtk_window_system.h"

int main() {
  base::set_current_thread_name("main");
  app::run_startup({.open_window_system = &platform::gtk::GtkWindowSystem::open,
                    .address_opener = platform::gtk::GioAddressOpener::create()});
}
