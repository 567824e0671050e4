#include "app/application.h"

#include "app/builtin_events.h"
#include "app/webview_setup.h"
#include "base/fatal.h"
#include "bridge/page_scripts.h"
#include "webhost/platform_profile.h"

namespace app {

namespace {

std::unique_ptr<bridge::Plugin> plain_plugin(std::string_view name, std::string script = {}) {
  bridge::PluginSpec spec{std::string(name)};
  spec.initialization_script = std::move(script);
  return std::make_unique<bridge::Plugin>(std::move(spec));
}

// The core plugins that are more than a name: those with a page script or made by the bridge.
struct CorePluginMaker {
  std::string_view name;
  std::unique_ptr<bridge::Plugin> (*make)(BridgeHost& bridge);
};

const CorePluginMaker kCorePluginMakers[] = {
    {"path",
     [](BridgeHost&) {
       return plain_plugin("path", bridge::path_constants_script(webhost::host_profile()));
     }},
    {"event", [](BridgeHost& bridge) { return bridge.create_event_plugin(); }},
    {"window",
     [](BridgeHost&) {
       return plain_plugin("window", bridge::drag_region_script(webhost::host_profile()));
     }},
    {"__CORVANE_CHANNEL__", [](BridgeHost& bridge) { return bridge.create_channel_plugin(); }},
};

std::unique_ptr<bridge::Plugin> make_core_plugin(std::string_view name, BridgeHost& bridge) {
  for (const auto& maker : kCorePluginMakers) {
    if (maker.name == name) return maker.make(bridge);
  }
  return plain_plugin(name);
}

}  // namespace

Application::Application(Builder& builder, Context context,
                         std::unique_ptr<webhost::WindowSystem> windows)
    : invoke_key_(builder.invoke_key()),
      invoke_script_(builder.invoke_script()),
      plugins_(builder.take_plugins()),
      context_(std::move(context)),
      windows_(std::move(windows)),
      bridge_(std::make_unique<BridgeHost>(invoke_key_, context_, *windows_)) {}

base::Result<std::unique_ptr<Application>> Application::build(
    Builder builder, Context context, std::unique_ptr<webhost::WindowSystem> windows) {
  std::unique_ptr<Application> application(
      new Application(builder, std::move(context), std::move(windows)));
  application->register_core_plugins();
  application->bridge_->start(*application->plugins_);
  return application;
}

void Application::register_core_plugins() {
  for (std::string_view name : kCorePluginNames) {
    plugins_->register_plugin(make_core_plugin(name, *bridge_));
  }
}

void Application::add_webview_scheme(webhost::CustomScheme scheme) {
  extra_schemes_.push_back(std::move(scheme));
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

std::vector<webhost::PageScript> Application::plugin_scripts() const {
  std::vector<webhost::PageScript> scripts;
  plugins_->for_each([&](const bridge::Plugin& plugin) {
    if (!plugin.initialization_script().empty()) {
      scripts.push_back({plugin.initialization_script(), true});
    }
  });
  return scripts;
}

base::Status Application::open_window(const webhost::WindowAttributes& attributes) {
  const std::string& label = attributes.label;
  auto slot = bridge_->open_slot({label, label, webview_scheme_names(extra_schemes_)});
  const bridge::ScriptSettings script_settings{webhost::host_profile(), invoke_key_,
                                               attributes.use_https_scheme,
                                               context_.config.app.security.freeze_prototype};
  WebviewSetup setup{context_, *plugins_};
  setup.extra_schemes = extra_schemes_;
  setup.ipc_handler = bridge_->ipc_handler(slot);
  setup.post_message = bridge_->post_message_handler(slot);
  setup.scripts = bridge::page_script_list(script_settings, invoke_script_, label, label,
                                           plugin_scripts(), context_.global_scripts, {});
  setup.on_drag_drop = [this](const std::string& webview, const webhost::DragDropEvent& event) {
    on_drag_drop(webview, event);
  };
  setup.on_page_load = [this](const std::string& webview, webhost::PageLoadEvent event) {
    on_page_load(webview, event);
  };

  auto spec = make_webview_spec(setup, attributes);
  if (!spec) return spec.error();
  auto window = windows_->create_window(attributes, context_.default_icon);
  if (!window) return window.error();
  (void)bridge_->events().emit(std::string(bridge::event_names::kWindowCreated),
                               bridge::label_payload(label));
  auto webview = windows_->create_webview(**window, attributes, std::move(spec).value());
  if (!webview) return webview.error();
  slot->attach(*webview);
  bridge_->events().attach_webview(slot);
  (void)bridge_->events().emit(std::string(bridge::event_names::kWebviewCreated),
                               bridge::label_payload(label));
  return {};
}

bool Application::on_window_event(const webhost::WindowEvent& event) {
  const bool keep_open = raise_window_event(bridge_->events(), event);
  if (event.kind == webhost::WindowEvent::Kind::Destroyed) bridge_->close_slot(event.label);
  return keep_open;
}

void Application::on_drag_drop(const std::string& label, const webhost::DragDropEvent& event) {
  // Each window holds one web view with the window's own label.
  const std::string webviews[] = {label};
  raise_drag_event(bridge_->events(), label, webviews, event);
}

void Application::on_page_load(const std::string& label, webhost::PageLoadEvent event) {
  // A new document starts without listeners: drop the ones the old document registered.
  if (event == webhost::PageLoadEvent::Started) bridge_->events().forget_webview(label);
}

void Application::on_exit() {
  plugins_->for_each([](const bridge::Plugin& plugin) { plugin.notify_exit(); });
}

}  // namespace app
