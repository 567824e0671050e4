// The program on Windows: start-up on the Win32 window system. A GUI-subsystem program, so
// what start-up writes to standard error is seen only when that stream is redirected.

#include "app/startup.h"
#include "base/thread.h"
#include "platform/win32/shell_execute_opener.h"
#include "platform/win32/win32_window_system.h"

int main() {
  base::set_current_thread_name("main");
  app::run_startup({.open_window_system = &platform::win32::Win32WindowSystem::open,
                    .address_opener = platform::win32::ShellExecuteOpener::create()});
}
