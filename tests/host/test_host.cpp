// The test host: the real program with a test context read from a file, for end-to-end
// tests and benchmarks. Never installed.
//   velmora_test_host [--automation] CONTEXT.json
// --automation lets a WebDriver client (through WebKitWebDriver) drive the first window's web
// view; the production program never allows it.
// The file is an object with
//   "frontEnd":     the front-end address the application pages resolve against;
//   "windows":      window settings objects, replacing the configured main window;
//   "assets":       an object from file name to text, the files the app scheme serves;
//   "capabilities": the capabilities of a capability file (see app/capabilities.h), resolved
//                   into the grants;
//   "maxBodyBytes": the largest ipc request body or post-message text, in place of the
//                   build's (VELMORA_MAX_BODY_BYTES);
//   "plugins":      plugin settings by plugin name, each replacing the configuration's;
//   "directCalls":  false to keep small calls off the direct path (replied messages).
// The host also registers the command family "velmora-test" (tests/host/test_plugin.h) and the
// scheme "baseline", which answers /json/N and /bytes/N with a constant body of N bytes
// and nothing else, the yardstick the benchmarks compare the bridge to.
// The environment variable VELMORA_WEB_EXTENSIONS names the folder the web processes load
// their extension from (the build tree's, or an empty one to run without it); the program
// itself only loads the one installed beside it.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "app/application.h"
#include "app/capabilities.h"
#include "app/startup.h"
#include "base/thread.h"
#include "base/url.h"
#include "platform/gtk/gio_address_opener.h"
#include "platform/gtk/gtk_scheme_request.h"
#include "platform/gtk/gtk_window_system.h"
#include "platform/gtk/web_contexts.h"
#include "tests/host/test_plugin.h"
#include "webhost/window_settings_reader.h"

namespace {

// The environment variable that names the web process extension's folder.
constexpr char kWebExtensionsVariable[] = "VELMORA_WEB_EXTENSIONS";

base::Result<base::Json> read_file_json(const char* path) {
  std::ifstream file(path);
  if (!file) return base::fail(std::string("cannot read ") + path);
  std::stringstream text;
  text << file.rdbuf();
  return base::parse_json(text.str());
}

base::Status apply_front_end(const base::Json& test, app::Context& context) {
  if (!test.contains("frontEnd")) return {};
  if (!test["frontEnd"].is_string()) return base::fail("frontEnd: expected a string");
  auto url = base::parse_url(test["frontEnd"].get<std::string>());
  if (!url) return base::fail("frontEnd: " + url.message());
  context.config.build.front_end = *url;
  context.config.build.development = false;
  return {};
}

base::Status apply_windows(const base::Json& test, app::Context& context) {
  if (!test.contains("windows")) return {};
  if (!test["windows"].is_array()) return base::fail("windows: expected an array");
  context.config.app.windows.clear();
  for (const auto& settings : test["windows"]) {
    auto window = webhost::read_window_settings(settings.dump());
    if (!window) return base::fail("windows: " + window.message());
    context.config.app.windows.push_back(std::move(window).value());
  }
  return {};
}

base::Status apply_capabilities(const base::Json& test, app::Context& context) {
  if (!test.contains("capabilities")) return {};
  const base::Json file = {{"capabilities", test["capabilities"]}};
  auto grants = app::resolve_capabilities(file, *context.catalogue);
  if (!grants) return base::fail("capabilities: " + grants.message());
  context.grants = std::move(grants).value();
  return {};
}

base::Status apply_body_limit(const base::Json& test, app::Context& context) {
  if (!test.contains("maxBodyBytes")) return {};
  if (!test["maxBodyBytes"].is_number_unsigned()) {
    return base::fail("maxBodyBytes: expected a number of bytes");
  }
  context.config.build.max_body_bytes = test["maxBodyBytes"].get<std::size_t>();
  return {};
}

// "directCalls": false sends every call of the page over the custom protocol or post-message.
base::Status apply_direct_calls(const base::Json& test, app::Context& context) {
  if (!test.contains("directCalls")) return {};
  if (!test["directCalls"].is_boolean()) return base::fail("directCalls: expected true or false");
  context.config.build.direct_calls = test["directCalls"].get<bool>();
  return {};
}

base::Status apply_assets(const base::Json& test, app::Context& context) {
  if (!test.contains("assets")) return {};
  if (!test["assets"].is_object()) return base::fail("assets: expected an object");
  for (const auto& [name, content] : test["assets"].items()) {
    if (!content.is_string()) return base::fail("assets: " + name + ": expected a string");
    const auto& text = content.get_ref<const std::string&>();
    context.assets[name] = std::vector<uint8_t>(text.begin(), text.end());
  }
  return {};
}

base::Status apply_plugins(const base::Json& test, app::Context& context) {
  if (!test.contains("plugins")) return {};
  if (!test["plugins"].is_object()) return base::fail("plugins: expected an object");
  for (const auto& [name, settings] : test["plugins"].items()) {
    context.config.plugins[name] = settings;
  }
  return {};
}

base::Result<app::Context> build_test_context(const base::Json& test) {
  auto context = app::build_context();
  if (!context) return context;
  // Tests may add web views to existing windows.
  context->config.build.child_webviews = true;
  for (auto apply : {&apply_front_end, &apply_windows, &apply_assets, &apply_capabilities,
                     &apply_body_limit, &apply_direct_calls, &apply_plugins}) {
    if (auto applied = apply(test, *context); !applied) return applied.error();
  }
  return context;
}

// "baseline://localhost/json/N" or ".../bytes/N": a constant answer of N bytes.
webhost::SchemeResponse baseline_answer(const webhost::SchemeRequest& request) {
  const bool json = request.url.find("/json/") != std::string::npos;
  const size_t size =
      std::strtoul(request.url.substr(request.url.rfind('/') + 1).c_str(), nullptr, 10);
  std::vector<uint8_t> body(size, 'x');
  if (json && size >= 2) body.front() = body.back() = '"';
  return {200,
          {{"Content-Type", json ? "application/json" : "application/octet-stream"},
           {"Access-Control-Allow-Origin", "*"}},
          std::move(body)};
}

base::Status prepare_test_host(app::Application& application) {
  application.add_webview_scheme({"baseline", [](const webhost::SchemeRequest& request,
                                                 const webhost::SchemeResponder& respond) {
                                    respond(baseline_answer(request));
                                  }});
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  base::set_current_thread_name("main");
  const bool automation = argc == 3 && std::string_view(argv[1]) == "--automation";
  if (argc != 2 && !automation) {
    std::fprintf(stderr, "usage: velmora_test_host [--automation] CONTEXT.json\n");
    return 2;
  }
  auto test = read_file_json(argv[argc - 1]);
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
  steps.build_context = [test = std::move(test).value()] { return build_test_context(test); };
  steps.families = {&testhost::test_family()};
  steps.prepare = &prepare_test_host;
  app::run_startup(steps);
}
