// The program: start-up on the window system of the platform it is built for.

#include "app/startup.h"
#include "base/thread.h"
#include "src/platform_factory.h"

int main() {
  base::set_current_thread_name("main");
  app::run_startup({.open_window_system = &program::open_window_system,
                    .address_opener = program::make_address_opener()});
}
