// The test host: the real program with a test context read from a file, for end-to-end
// tests and benchmarks. Never installed.
//   velmora_test_host [--automation] CONTEXT.json
// --automation lets a WebDriver client (through WebKitWebDriver) drive the first window's web
// view; the production program never allows it.
// The file is read as tests/host/test_context.h says.
// The host also registers the command family "velmora-test" (tests/host/test_plugin.h) and the
// scheme "baseline" (tests/host/test_context.h).
// The environment variable VELMORA_WEB_EXTENSIONS names the folder the web processes load
// their extension from (the build tree's, or an empty one to run without it); the program
// itself only loads the one installed beside it.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/startup.h"
#include "base/thread.h"
#include "platform/gtk/gio_address_opener.h"
#include "platform/gtk/gtk_scheme_request.h"
#include "platform/gtk/gtk_window_system.h"
#include "platform/gtk/web_contexts.h"
#include "tests/host/test_context.h"
#include "tests/host/test_plugin.h"

namespace {

// The environment variable that names the web process extension's folder.
constexpr char kWebExtensionsVariable[] = "VELMORA_WEB_EXTENSIONS";

}  // namespace

std::size_t testhost::held_request_count() {
  return platform::gtk::held_request_count();
}

int main(int argc, char** argv) {
  base::set_current_thread_name("main");
  const bool automation = argc == 3 && std::string_view(argv[1]) == "--automation";
  if (argc != 2 && !automation) {
    std::fprintf(stderr, "usage: velmora_test_host [--automation] CONTEXT.json\n");
    return 2;
  }
  auto test = testhost::read_file_json(argv[argc - 1]);
  if (!test) {
    std::fprintf(stderr, "velmora_test_host: %s\n", test.message().c_str());
    return 2;
  }
  if (const char* extensions = std::getenv(kWebExtensionsVariable)) {
    platform::gtk::use_web_extensions_folder(extensions);
  }
  app::StartupSteps steps;
  steps.open_window_system = automation ? &platform::gtk::GtkWindowSystem::open_with_automation
                                        : &platform::gtk::GtkWindowSystem::open;
  steps.address_opener = platform::gtk::GioAddressOpener::create();
  steps.build_context = [test = std::move(test).value()] {
    return testhost::build_test_context(test);
  };
  steps.families = {&testhost::test_family()};
  steps.prepare = &testhost::prepare_test_host;
  app::run_startup(steps);
}
