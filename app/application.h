#pragma once
// The built application: plugins, context, window system, window registry, task pool and
// bridge, and the run loop that opens the configured windows when the loop is ready.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "app/bridge_host.h"
#include "app/builder.h"
#include "app/context.h"
#include "base/result.h"
#include "base/task_pool.h"
#include "commands/app/app_facts.h"
#include "commands/command.h"
#include "commands/menu/menu_bars.h"
#include "commands/resources/resource_tables.h"
#include "webhost/window_registry.h"
#include "webhost/window_system.h"

namespace app {

class Application final : public webhost::LoopHandler, public commands::WindowHost {
 public:
  // Makes the plugins: the builder's ready ones, then one per family it registered, in order
  // (the first failure fails the build). The plugin list is fixed from here on.
  static base::Result<std::unique_ptr<Application>> build(
      Builder builder, Context context, std::unique_ptr<webhost::WindowSystem> windows);
  ~Application() override;

  // Runs the window event loop on the calling thread; returns the loop's exit code.
  int run();

  bool on_main_thread() const;
  const Context& context() const { return context_; }
  const bridge::PluginList& plugins() const { return *plugins_; }
  const std::string& invoke_key() const { return invoke_key_; }
  webhost::WindowSystem& window_system() { return *windows_; }
  const webhost::WindowRegistry& registry() const { return registry_; }
  BridgeHost& bridge() { return *bridge_; }

  // Adds a custom scheme to every web view created from now on (the test host serves its
  // baseline scheme this way).
  void add_webview_scheme(webhost::CustomScheme scheme);

  // Loop events. Failing to open the configured windows is fatal.
  void on_ready() override;
  bool on_window_event(const webhost::WindowEvent& event) override;
  void on_webview_destroyed(const webhost::Webview& webview) override;
  // Tells the plugins, stops and joins the task pool, detaches every web view slot and closes
  // every resource, in that order, while the windows still exist; the window system destroys
  // them afterwards.
  void on_exit() override;

  // Windows and web views the page asks for, wired like the configured ones.
  base::Status open_window(const webhost::WindowAttributes& attributes, bool with_webview) override;
  base::Status open_webview(const std::string& window_label,
                            const webhost::WindowAttributes& attributes,
                            const webhost::WebviewBounds& bounds) override;
  base::Status move_webview(const std::string& label, const std::string& window_label) override;
  bool child_webviews() const override { return context_.config.build.child_webviews; }
  void later(std::function<void()> task) override { windows_->post(std::move(task)); }

 private:
  Application(Builder& builder, Context context, std::unique_ptr<webhost::WindowSystem> windows);
  base::Status make_plugins(Builder& builder);
  base::Status create_configured_windows();
  base::Status attach_webview(webhost::Window& window, const webhost::WindowAttributes& attributes,
                              std::optional<webhost::WebviewBounds> bounds);
  std::vector<webhost::PageScript> plugin_scripts() const;
  // Emits a created event with the label to every listener.
  void announce(std::string_view event, const std::string& label);
  void on_drag_drop(const std::string& label, const webhost::DragDropEvent& event);
  void on_page_load(const std::string& label, webhost::PageLoadEvent event, const std::string& url);
  // Tells the plugins that the document of the web view `label` has ended.
  void end_document(const std::string& label);

  std::string invoke_key_;
  std::string invoke_script_;
  Context context_;
  std::unique_ptr<webhost::WindowSystem> windows_;
  webhost::WindowRegistry registry_;
  std::unique_ptr<base::TaskPool> pool_ = std::make_unique<base::TaskPool>();
  std::unique_ptr<BridgeHost> bridge_;
  commands::ResourceTables resources_;
  commands::AppFacts app_facts_;
  std::shared_ptr<commands::MenuBars> menus_;
  commands::Services services_;
  // Declared last: plugins hold references to the services and go first.
  std::unique_ptr<const bridge::PluginList> plugins_;
  std::vector<webhost::CustomScheme> extra_schemes_;
  mutable std::mutex main_thread_mutex_;
  std::optional<std::thread::id> main_thread_;
};

}  // namespace app
