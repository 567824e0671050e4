#pragma once
// The built application: plugins, context, window system and bridge, and the run loop
// that opens the configured windows when the loop is ready.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "app/bridge_host.h"
#include "app/builder.h"
#include "app/context.h"
#include "base/result.h"
#include "webhost/window_system.h"

namespace app {

// The plugins the application itself registers when it is built, after the builder's.
inline constexpr std::string_view kCorePluginNames[] = {
    "path",    "event", "window",
    "webview", "app",   "resources",
    "image",   "menu",  "__CORVANE_CHANNEL__",
};

class Application final : public webhost::LoopHandler {
 public:
  static base::Result<std::unique_ptr<Application>> build(
      Builder builder, Context context, std::unique_ptr<webhost::WindowSystem> windows);

  // Runs the window event loop on the calling thread; returns the loop's exit code.
  int run();

  bool on_main_thread() const;
  const Context& context() const { return context_; }
  const bridge::PluginList& plugins() const { return *plugins_; }
  const std::string& invoke_key() const { return invoke_key_; }
  webhost::WindowSystem& window_system() { return *windows_; }
  BridgeHost& bridge() { return *bridge_; }

  // Registers a further plugin (after the core plugins).
  void register_plugin(std::unique_ptr<bridge::Plugin> plugin) {
    plugins_->register_plugin(std::move(plugin));
  }

  // Adds a custom scheme to every web view created from now on (the test host serves its
  // baseline scheme this way).
  void add_webview_scheme(webhost::CustomScheme scheme);

  // Loop events. Failing to open the configured windows is fatal.
  void on_ready() override;
  bool on_window_event(const webhost::WindowEvent& event) override;
  void on_exit() override;

 private:
  Application(Builder& builder, Context context, std::unique_ptr<webhost::WindowSystem> windows);
  void register_core_plugins();
  base::Status create_configured_windows();
  base::Status open_window(const webhost::WindowAttributes& attributes);
  std::vector<webhost::PageScript> plugin_scripts() const;
  void on_drag_drop(const std::string& label, const webhost::DragDropEvent& event);
  void on_page_load(const std::string& label, webhost::PageLoadEvent event);

  std::string invoke_key_;
  std::string invoke_script_;
  std::unique_ptr<bridge::PluginList> plugins_;
  Context context_;
  std::unique_ptr<webhost::WindowSystem> windows_;
  std::unique_ptr<BridgeHost> bridge_;
  std::vector<webhost::CustomScheme> extra_schemes_;
  mutable std::mutex main_thread_mutex_;
  std::optional<std::thread::id> main_thread_;
};

}  // namespace app
