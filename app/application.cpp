#include "app/application.h"

#include "app/builtin_events.h"
#include "app/webview_setup.h"
#include "base/fatal.h"
#include "bridge/page_scripts.h"
#include "webhost/platform_profile.h"
#include "webhost/runtime_dialog.h"

namespace app {

namespace {

commands::AppFacts app_facts(const Context& context) {
  commands::AppFacts facts{context.package.name, context.package.version.to_string(),
                           context.config.identity.identifier, std::nullopt};
  if (context.default_icon.valid()) facts.default_window_icon = context.default_icon;
  return facts;
}

}  // namespace

Application::Application(Builder& builder, Context context,
                         std::unique_ptr<webhost::WindowSystem> windows)
    : invoke_key_(builder.invoke_key()),
      invoke_script_(builder.invoke_script()),
      context_(std::move(context)),
      windows_(std::move(windows)),
      bridge_(std::make_unique<BridgeHost>(invoke_key_, context_, *windows_, *pool_)),
      app_facts_(app_facts(context_)),
      menus_(std::make_shared<commands::MenuBars>(
          registry_, [this](std::function<void()> task) { later(std::move(task)); })),
      services_{registry_, bridge_->events(), bridge_->channel_queue(),
                *pool_,    resources_,        app_facts_,
                *this,     *menus_,           builder.address_opener()} {}

Application::~Application() = default;

base::Result<std::unique_ptr<Application>> Application::build(
    Builder builder, Context context, std::unique_ptr<webhost::WindowSystem> windows) {
  std::unique_ptr<Application> application(
      new Application(builder, std::move(context), std::move(windows)));
  if (auto made = application->make_plugins(builder); !made) return made.error();
  application->bridge_->start(*application->plugins_);
  return application;
}

base::Status Application::make_plugins(Builder& builder) {
  auto plugins = builder.take_plugins();
  for (const commands::Family* family : builder.families()) {
    auto plugin = commands::make_plugin(
        *family, services_, context_.config.plugin_settings(std::string(family->plugin)));
    if (!plugin) return plugin.error();
    plugins->register_plugin(std::move(plugin).value());
  }
  plugins_ = std::move(plugins);
  return {};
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
    if (auto opened = open_window(attributes, true); !opened) return opened;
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

base::Status Application::open_window(const webhost::WindowAttributes& attributes,
                                      bool with_webview) {
  auto window = windows_->create_window(attributes, context_.default_icon);
  if (!window) return window.error();
  registry_.add_window(**window);
  if (with_webview) {
    if (auto attached = attach_webview(**window, attributes, std::nullopt); !attached) {
      // A window whose web view could not be made is not left behind. It was never
      // announced, so its end is not either: out of the registry, its events go nowhere.
      registry_.remove_window(attributes.label);
      (*window)->destroy();
      return attached;
    }
  }
  menus_->window_opened(attributes.label);
  announce(bridge::event_names::kWindowCreated, attributes.label);
  if (with_webview) announce(bridge::event_names::kWebviewCreated, attributes.label);
  return {};
}

void Application::announce(std::string_view event, const std::string& label) {
  (void)bridge_->events().emit(std::string(event), bridge::label_payload(label));
}

base::Status Application::open_webview(const std::string& window_label,
                                       const webhost::WindowAttributes& attributes,
                                       const webhost::WebviewBounds& bounds) {
  webhost::Window* window = registry_.find_window(window_label);
  if (window == nullptr) return base::fail("window not found");
  if (auto attached = attach_webview(*window, attributes, bounds); !attached) return attached;
  announce(bridge::event_names::kWebviewCreated, attributes.label);
  return {};
}

// Makes the web view with the bridge's slot, transports, page scripts and hooks and
// registers it; the caller announces it. Without bounds it is the window's own web view,
// filling it.
base::Status Application::attach_webview(webhost::Window& window,
                                         const webhost::WindowAttributes& attributes,
                                         std::optional<webhost::WebviewBounds> bounds) {
  const std::string& label = attributes.label;
  const std::string& window_label = window.label();
  // A web view the page closed by this label may still be ending: what was kept for it under
  // the label goes now, before the new one's.
  bridge_->close_slot(label);
  resources_.release_webview(label);
  auto slot = bridge_->open_slot({window_label, label, webview_scheme_names(extra_schemes_)});
  const bridge::ScriptSettings script_settings{webhost::host_profile(), invoke_key_,
                                               attributes.use_https_scheme,
                                               context_.config.app.security.freeze_prototype};
  WebviewSetup setup{context_, *plugins_};
  setup.extra_schemes = extra_schemes_;
  setup.ipc_handler = bridge_->ipc_handler(slot);
  setup.post_message = bridge_->post_message_handler(slot);
  if (context_.config.build.direct_calls) setup.direct_call = bridge_->direct_call_handler(slot);
  setup.scripts = bridge::page_script_list(script_settings, invoke_script_, window_label, label,
                                           plugin_scripts(), context_.global_scripts, {});
  setup.on_drag_drop = [this](const std::string& webview, const webhost::DragDropEvent& event) {
    on_drag_drop(webview, event);
  };
  setup.on_page_load = [this](const std::string& webview, webhost::PageLoadEvent event,
                              const std::string& url) { on_page_load(webview, event, url); };
  setup.on_web_process_ended = [this](const std::string& webview, webhost::WebProcessEnd) {
    // Whatever the page waited for, listened to or was sent goes with it.
    bridge_->forget_document(webview, std::nullopt);
  };

  auto spec = make_webview_spec(setup, attributes);
  if (!spec) {
    bridge_->close_slot(label);
    return spec.error();
  }
  auto webview = window.create_webview(attributes, std::move(spec).value(), bounds);
  if (!webview) {
    bridge_->close_slot(label);
    return base::fail(webhost::webview_creation_error(webview.message()));
  }
  registry_.add_webview(window_label, **webview, !bounds.has_value());
  slot->attach(*webview);
  bridge_->events().attach_webview(slot);
  return {};
}

base::Status Application::move_webview(const std::string& label, const std::string& window_label) {
  webhost::Window* from = registry_.window_holding(label);
  webhost::Window* to = registry_.find_window(window_label);
  if (from == nullptr || to == nullptr) return base::fail("window not found");
  if (from == to) return {};
  if (auto moved = to->adopt_webview(*from, label); !moved) return moved;
  registry_.move_webview(label, window_label);
  if (auto slot = bridge_->find_slot(label)) slot->move_to_window(window_label);
  return {};
}

bool Application::on_window_event(const webhost::WindowEvent& event) {
  // A window not (or no longer) in the registry was never announced.
  if (registry_.find_window(event.label) == nullptr) return false;
  const bool keep_open = raise_window_event(bridge_->events(), event);
  if (event.kind == webhost::WindowEvent::Kind::Destroyed) {
    registry_.remove_window(event.label);
    menus_->window_closed(event.label);
    resources_.release_window(event.label);
  }
  return keep_open;
}

// The slot and resources kept under the label are the ended web view's only while no newer
// web view has taken the label.
void Application::on_webview_destroyed(const webhost::Webview& webview) {
  if (!registry_.remove_ended_webview(webview)) return;
  end_document(webview.label());
  bridge_->close_slot(webview.label());
  resources_.release_webview(webview.label());
}

void Application::on_drag_drop(const std::string& label, const webhost::DragDropEvent& event) {
  raise_drag_event(bridge_->events(), label, event);
}

void Application::on_page_load(const std::string& label, webhost::PageLoadEvent event,
                               const std::string& url) {
  // Only a committed load replaces the document; one that merely starts may end in a
  // download or an empty answer and leave the page as it is. The address is the web view's
  // own, not the page's word.
  if (event != webhost::PageLoadEvent::Committed) return;
  // The web view's addresses always parse; an empty one would match no caller.
  auto address = base::parse_url(url);
  bridge_->forget_document(label, address ? std::move(address).value() : base::Url{});
  end_document(label);
}

void Application::end_document(const std::string& label) {
  plugins_->for_each(
      [&label](const bridge::Plugin& plugin) { plugin.notify_document_ended(label); });
}

void Application::on_exit() {
  plugins_->for_each([](const bridge::Plugin& plugin) { plugin.notify_exit(); });
  pool_->shutdown();
  bridge_->close_all_slots();
  resources_.release_all();
  menus_->clear();
}

}  // namespace app
