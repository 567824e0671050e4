// The test host on Windows: the real program on the Win32 window system with a test context read
// from a file (tests/host/test_context.h), the command family "velmora-test" and the scheme
// "baseline", for the tests that run it under wine against the runtime double. Never installed.
//   velmora_test_host CONTEXT.json

#include <cstdio>

#include "app/startup.h"
#include "base/thread.h"
#include "platform/win32/runtime_scheme_requests.h"
#include "platform/win32/shell_execute_opener.h"
#include "platform/win32/win32_window_system.h"
#include "tests/host/test_context.h"
#include "tests/host/test_plugin.h"

std::size_t testhost::held_request_count() {
  return platform::win32::held_request_count();
}

int main(int argc, char** argv) {
  base::set_current_thread_name("main");
  if (argc != 2) {
    std::fprintf(stderr, "usage: velmora_test_host CONTEXT.json\n");
    return 2;
  }
  auto test = testhost::read_file_json(argv[1]);
  if (!test) {
    std::fprintf(stderr, "velmora_test_host: %s\n", test.message().c_str());
    return 2;
  }
  app::StartupSteps steps;
  steps.open_window_system = &platform::win32::Win32WindowSystem::open;
  steps.address_opener = platform::win32::ShellExecuteOpener::create();
  steps.build_context = [test = std::move(test).value()] {
    return testhost::build_test_context(test);
  };
  steps.families = {&testhost::test_family()};
  steps.prepare = &testhost::prepare_test_host;
  app::run_startup(steps);
}
