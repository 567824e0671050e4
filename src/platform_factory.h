#pragma once
// The platform of this build, as the program's start-up needs it: its window system and its
// way of handing addresses to the desktop. Each platform makes them in its own source file
// (platform_factory_linux.cpp, platform_factory_windows.cpp); the build compiles the one its
// platform names, so the entry point sees no platform's headers.

#include <memory>

#include "base/result.h"
#include "webhost/address_opener.h"
#include "webhost/window_system.h"

namespace program {

// Opens the window system; fails when the platform cannot start (no display, for one).
base::Result<std::unique_ptr<webhost::WindowSystem>> open_window_system();

// The platform's address opener, for the shell facility.
std::shared_ptr<webhost::AddressOpener> make_address_opener();

}  // namespace program
