/*
 * Turns a JSON test description into an application context, and gives a running test a scheme
 * that answers with bodies of a chosen size. The context starts from the application's own, then
 * passes through one step per optional key. A missing key leaves its part of the context as it
 * was, and an error from a step starts with the name of its key. The scheme is registered
 * separately, on the application and not on the context.
 */
#include "tests/host/test_context.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/application.h"
#include "app/capabilities.h"
#include "base/url.h"
#include "webhost/window_settings_reader.h"

namespace testhost {

namespace {

base::Status apply_front_end(const base::Json& test, app::Context& context) {
  if (!test.contains("frontEnd")) return {};
  if (!test["frontEnd"].is_string()) return base::fail("frontEnd: expected a string");
  auto url = base::parse_url(test["frontEnd"].get<std::string>());
  if (!url) return base::fail("frontEnd: " + url.message());
  context.config.build.front_end = *url;
  // Set together with the address, so a test that names a front end does not run in development
  // mode.
  context.config.build.development = false;
  return {};
}

base::Status apply_windows(const base::Json& test, app::Context& context) {
  if (!test.contains("windows")) return {};
  if (!test["windows"].is_array()) return base::fail("windows: expected an array");
  // The test's list replaces the configured windows rather than adding to them, so an empty array
  // leaves none.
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
  // The resolver takes a whole capabilities document, so the bare value is wrapped under that key
  // again. The resulting grants replace the earlier ones instead of merging with them.
  const base::Json file = {{"capabilities", test["capabilities"]}};
  auto grants = app::resolve_capabilities(file, *context.catalogue);
  if (!grants) return base::fail("capabilities: " + grants.message());
  context.grants = std::move(grants).value();
  return {};
}

base::Status apply_body_limit(const base::Json& test, app::Context& context) {
  if (!test.contains("maxBodyBytes")) return {};
  // Negative numbers, fractions and strings are refused here, while zero is accepted as a limit.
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
    // Copies the string's bytes as they are. An asset already stored under this name is replaced,
    // and the others stay.
    context.assets[name] = std::vector<uint8_t>(text.begin(), text.end());
  }
  return {};
}

base::Status apply_plugins(const base::Json& test, app::Context& context) {
  if (!test.contains("plugins")) return {};
  if (!test["plugins"].is_object()) return base::fail("plugins: expected an object");
  for (const auto& [name, settings] : test["plugins"].items()) {
    // Settings are stored whole and unchecked, replacing any earlier ones for that plugin.
    context.config.plugins[name] = settings;
  }
  return {};
}

// "baseline://localhost/json/N" or ".../bytes/N": a constant answer of N bytes.
webhost::SchemeResponse baseline_answer(const webhost::SchemeRequest& request) {
  const bool json = request.url.find("/json/") != std::string::npos;
  // Reads the digits after the last slash, so ".../json/12" gives 12. Text without leading digits
  // gives 0, and so an empty body.
  const size_t size =
      std::strtoul(request.url.substr(request.url.rfind('/') + 1).c_str(), nullptr, 10);
  std::vector<uint8_t> body(size, 'x');
  // The quotes take the place of the first and last bytes, which keeps the length exact: N = 5
  // gives three x's in quotes. Below two bytes there is no room for both, so the body stays
  // unquoted.
  if (json && size >= 2) body.front() = body.back() = '"';
  return {200,
          {{"Content-Type", json ? "application/json" : "application/octet-stream"},
           {"Access-Control-Allow-Origin", "*"}},
          std::move(body)};
}

}  // namespace

base::Result<base::Json> read_file_json(const char* path) {
  std::ifstream file(path);
  if (!file) return base::fail(std::string("cannot read ") + path);
  std::stringstream text;
  text << file.rdbuf();
  return base::parse_json(text.str());
}

base::Result<app::Context> build_test_context(const base::Json& test) {
  auto context = app::build_context();
  if (!context) return context;
  // Tests may add web views to existing windows.
  context->config.build.child_webviews = true;
  // Steps run in this order and the first failure ends the build, so a half-changed context is
  // never returned. A new step needs the same signature and an entry in this list.
  for (auto apply : {&apply_front_end, &apply_windows, &apply_assets, &apply_capabilities,
                     &apply_body_limit, &apply_direct_calls, &apply_plugins}) {
    if (auto applied = apply(test, *context); !applied) return applied.error();
  }
  return context;
}

base::Status prepare_test_host(app::Application& application) {
  application.add_webview_scheme({"baseline", [](const webhost::SchemeRequest& request,
                                                 const webhost::SchemeResponder& respond) {
                                    respond(baseline_answer(request));
                                  }});
  return {};
}

}  // namespace testhost
