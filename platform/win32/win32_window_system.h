#pragma once
// The Win32 window system: top-level windows of one window class, the thread's message loop,
// and tasks posted to it through a message-only window. Web views are created by a WebviewHost
// (the runtime's, in the program) once the runtime is found; without a runtime the
// missing-runtime dialog is shown and the creation fails.

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/win32/webview_host.h"
#include "webhost/runtime_discovery.h"
#include "webhost/window_lifecycle.h"

namespace platform::win32 {

class Win32Window;

class Win32WindowSystem final : public webhost::WindowLifecycle {
 public:
  struct Options {
    // Where the runtime is looked for; the system's own sources when null.
    std::shared_ptr<const webhost::RuntimeSources> runtime_sources;
    // Creates web views once a runtime is found; when null, a found runtime cannot be hosted.
    std::unique_ptr<WebviewHost> webview_host;
  };

  // Declares the process's DPI awareness and opens the window system on the calling thread,
  // which becomes the loop's thread, with the system's runtime sources and the runtime's host.
  static base::Result<std::unique_ptr<webhost::WindowSystem>> open();
  static base::Result<std::unique_ptr<Win32WindowSystem>> open_with(Options options);
  ~Win32WindowSystem() override;

  base::Result<webhost::Window*> create_window(const webhost::WindowAttributes& attributes,
                                               const webhost::RgbaImage& icon) override;
  int run(webhost::LoopHandler& handler) override;
  void post(std::function<void()> task) override;

  // The open window labelled `label`, or null.
  Win32Window* find(std::string_view label) const;
  // Finds the runtime and has the host create the web view; shows the missing-runtime dialog
  // over `parent` and fails when there is no runtime.
  base::Result<std::unique_ptr<HostedWebview>> create_webview(
      HWND parent, const webhost::WindowAttributes& attributes, webhost::WebviewSpec spec,
      WebviewClosed on_closed);

 private:
  explicit Win32WindowSystem(Options options);
  static LRESULT CALLBACK task_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void run_posted_tasks();
  void stop_loop() override;

  Options options_;
  std::string program_name_;
  HWND task_window_ = nullptr;
  std::mutex tasks_mutex_;
  std::deque<std::function<void()>> tasks_;  // guarded by tasks_mutex_
  bool accepting_tasks_ = true;              // guarded by tasks_mutex_
};

}  // namespace platform::win32
