// The Windows platform: the Win32 window system and the Windows shell's address opener. The
// program is a GUI-subsystem program, so what start-up writes to standard error is seen only
// when that stream is redirected.

#include "platform/win32/shell_execute_opener.h"
#include "platform/win32/win32_window_system.h"
#include "src/platform_factory.h"

namespace program {

base::Result<std::unique_ptr<webhost::WindowSystem>> open_window_system() {
  return platform::win32::Win32WindowSystem::open();
}

std::shared_ptr<webhost::AddressOpener> make_address_opener() {
  return platform::win32::ShellExecuteOpener::create();
}

}  // namespace program
