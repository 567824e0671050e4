#include "app/application.h"

#include "app/webview_setup.h"
#include "base/fatal.h"

namespace app {

namespace {

// Until the bridge serves it, the "ipc" scheme answers every call with a failure.
webhost::SchemeHandler unavailable_bridge(const std::string& origin) {
  return [origin](const webhost::SchemeRequest&, webhost::SchemeResponder respond) {
    const std::string text = "the bridge is not available";
    respond({500,
             {{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", origin}},
             {text.begin(), text.end()}});
  };
}

base::Status register_core_plugins(bridge::PluginList& plugins) {
  for (std::string_view name : kCorePluginNames) {
    auto plugin = bridge::create_plugin(bridge::PluginSpec(std::string(name)));
    if (!plugin) return plugin.error();
    plugins.register_plugin(std::move(plugin).value());
  }
  return {};
}

}  // namespace

Application::Application(std::string invoke_key, std::unique_ptr<bridge::PluginList> plugins,
                         Context context, std::unique_ptr<webhost::WindowSystem> windows)
    : invoke_key_(std::move(invoke_key)),
      plugins_(std::move(plugins)),
      context_(std::move(context)),
      windows_(std::move(windows)) {}

base::Result<std::unique_ptr<Application>> Application::build(
    Builder builder, Context context, std::unique_ptr<webhost::WindowSystem> windows) {
  auto plugins = builder.take_plugins();
  if (auto registered = register_core_plugins(*plugins); !registered) return registered.error();
  return std::unique_ptr<Application>(new Application(
      builder.invoke_key(), std::move(plugins), std::move(context), std::move(windows)));
}

int Application::run() {
  {
    std::lock_guard lock(main_thread_mutex_);
    main_thread_ = std::this_thread::get_id();
  }
  return windows_->run(*this);
}

bool Application::on_main_thread() const {
  std::lock_guard lock(main_thread_mutex_);
  return main_thread_ == std::this_thread::get_id();
}

void Application::on_ready() {
  if (auto created = create_configured_windows(); !created) {
    base::fatal("Failed to setup app: " + created.message());
  }
}

base::Status Application::create_configured_windows() {
  for (const auto& attributes : context_.config.app.windows) {
    if (!attributes.create) continue;
    if (auto opened = open_window(attributes); !opened) return opened;
  }
  return {};
}

base::Status Application::open_window(const webhost::WindowAttributes& attributes) {
  WebviewSetup setup{context_, *plugins_, &unavailable_bridge,
                     [this](const std::string& label, const webhost::DragDropEvent& event) {
                       on_drag_drop(label, event);
                     }};
  auto spec = make_webview_spec(setup, attributes);
  if (!spec) return spec.error();
  auto window = windows_->create_window(attributes, context_.default_icon);
  if (!window) return window.error();
  auto webview = windows_->create_webview(**window, attributes, std::move(spec).value());
  if (!webview) return webview.error();
  return {};
}

void Application::on_drag_drop(const std::string&, const webhost::DragDropEvent&) {
  // File drags reach the pages as events once the event plugin delivers them.
}

void Application::on_exit() {
  plugins_->for_each([](const bridge::Plugin& plugin) { plugin.notify_exit(); });
}

}  // namespace app
