#pragma once
// The built application: plugins, context and window system, and the run loop that
// opens the configured windows when the loop is ready.

#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "app/builder.h"
#include "app/context.h"
#include "base/result.h"
#include "webhost/window_system.h"

namespace app {

// The plugins the application itself registers when it is built, after the builder's.
inline constexpr std::string_view kCorePluginNames[] = {
    "path", "event", "window", "webview", "app", "resources", "image", "menu",
    "__CORVANE_CHANNEL__",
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

  // Loop events. Failing to open the configured windows is fatal.
  void on_ready() override;
  void on_exit() override;

 private:
  Application(std::string invoke_key, std::unique_ptr<bridge::PluginList> plugins, Context context,
              std::unique_ptr<webhost::WindowSystem> windows);
  base::Status create_configured_windows();
  base::Status open_window(const webhost::WindowAttributes& attributes);
  void on_drag_drop(const std::string& label, const webhost::DragDropEvent& event);

  std::string invoke_key_;
  std::unique_ptr<bridge::PluginList> plugins_;
  Context context_;
  std::unique_ptr<webhost::WindowSystem> windows_;
  mutable std::mutex main_thread_mutex_;
  std::optional<std::thread::id> main_thread_;
};

}  // namespace app
