#pragma once
// Start-up: the builder, the context on its own thread, the application, then the event
// loop. The steps that can fail are replaceable so that tests can prove
// how each failure ends the process.

#include <functional>
#include <memory>
#include <vector>

#include "app/context.h"
#include "base/result.h"
#include "commands/command.h"
#include "webhost/address_opener.h"
#include "webhost/window_system.h"

namespace app {

class Application;

inline constexpr std::string_view kContextThreadName = "generated corvane context creation";
inline constexpr size_t kContextThreadStack = size_t{8} * 1024 * 1024;

struct StartupSteps {
  std::function<base::Result<Context>()> build_context = &app::build_context;
  // Opens the platform's window system (the runtime the application is built on).
  std::function<base::Result<std::unique_ptr<webhost::WindowSystem>>()> open_window_system = {};
  // The platform's way of handing addresses to the desktop, for the shell facility; null
  // where there is none (every open then fails).
  std::shared_ptr<webhost::AddressOpener> address_opener = {};
  // Further command families, registered after those every application serves (the test
  // host's own).
  std::vector<const commands::Family*> families = {};
  // Runs on the built application before its loop starts (the test host adds its scheme).
  std::function<base::Status(Application&)> prepare = {};
};

// Runs the program and ends the process with the loop's exit code, or with status 101
// after a fatal error. Never returns.
[[noreturn]] void run_startup(const StartupSteps& steps);

}  // namespace app
