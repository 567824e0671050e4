#pragma once
// A web view of the runtime in a container child window of its parent: the settings from the
// window attributes, the host's custom schemes through intercepted web resource requests, the
// page scripts, the page's messages with the sending document's real address, and the
// navigation, page-load, new-window, close and process-failure events. Loop thread only.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/win32/runtime_com.h"
#include "platform/win32/runtime_drop_target.h"
#include "platform/win32/runtime_scheme_requests.h"
#include "platform/win32/webview_host.h"
#include "webhost/bounds_ratios.h"
#include "webhost/web_process_ends.h"

namespace platform::win32 {

// What the web view tells its host: the page closed it, or the environment's browser process
// exited.
struct RuntimeWebviewEnds {
  WebviewClosed closed;
  std::function<void()> browser_exited;
};

class RuntimeWebview final : public HostedWebview {
 public:
  // Registers the container's window class; done before the first web view.
  static base::Status register_container_class();
  // Creates the container in `parent` and the runtime's controller in it (dispatching window
  // messages until the runtime answers), applies the settings, schemes, scripts and events,
  // and navigates to the first address.
  static base::Result<std::unique_ptr<RuntimeWebview>> create(
      HWND parent, ComRef<runtime::ICoreWebView2Environment> environment,
      const webhost::WindowAttributes& attributes, webhost::WebviewSpec spec, LoopPost post,
      RuntimeWebviewEnds ends);
  ~RuntimeWebview() override;

  const std::string& label() const override { return spec_.label; }
  std::string url() const override;
  webhost::WebviewState state() const override;
  base::Status apply(const webhost::WebviewChange& change) override;
  void evaluate_script(const std::string& script) override;
  void fit_to_parent() override;
  void move_to(HWND parent) override;

 private:
  RuntimeWebview(HWND container, webhost::WebviewSpec spec, bool https, LoopPost post,
                 RuntimeWebviewEnds ends);
  static LRESULT CALLBACK container_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  base::Status attach(ComRef<runtime::ICoreWebView2Environment> environment,
                      const webhost::WindowAttributes& attributes);
  base::Status apply_settings(const webhost::WindowAttributes& attributes);
  void apply_background(const webhost::WindowAttributes& attributes);
  base::Status install_scripts();
  base::Status register_schemes();
  base::Status register_events();
  base::Status follow_accelerator_keys();
  base::Status follow_downloads();
  void fit_controller();
  void place(const RECT& bounds);
  void set_auto_resize(bool on);
  base::Status clear_browsing_data();
  void apply_background_color(const std::optional<webhost::Color>& color);
  void take_over_drag_drop();
  // Lets go of the runtime: drop targets, controller and container; the page is gone.
  void release_runtime();
  // Lets go of the runtime's controller and what hangs on it; the container stays.
  void release_controller();
  // Paints why the page stopped in the container, which has no page any more.
  void paint_stopped();
  // Registers `function` as the handler of the web view's event that `add` registers for; the
  // handler stays until the controller closes.
  template <class Handler, class Function>
  HRESULT follow(HRESULT (STDMETHODCALLTYPE runtime::ICoreWebView2::*add)(Handler*,
                                                                          runtime::EventToken*),
                 Function function) {
    runtime::EventToken token;
    return (webview_.get()->*add)(make_callback<Handler>(std::move(function)).get(), &token);
  }

  void on_navigation_starting(runtime::ICoreWebView2NavigationStartingEventArgs& args);
  void on_page_load(webhost::PageLoadEvent event);
  void on_web_message(runtime::ICoreWebView2WebMessageReceivedEventArgs& args);
  void on_resource_requested(runtime::ICoreWebView2WebResourceRequestedEventArgs& args);
  void on_process_failed(runtime::ICoreWebView2ProcessFailedEventArgs& args);
  void on_browser_exited();
  void on_accelerator_key(runtime::ICoreWebView2AcceleratorKeyPressedEventArgs& args);
  void on_close_requested();

  HWND container_;
  webhost::WebviewSpec spec_;
  bool https_;
  LoopPost post_;
  RuntimeWebviewEnds ends_;
  ComRef<runtime::ICoreWebView2Controller> controller_;
  ComRef<runtime::ICoreWebView2> webview_;
  std::shared_ptr<HeldResourceRequests> requests_;
  // Set while the host takes over drag and drop from the runtime's windows.
  ComRef<RuntimeDropTarget> drop_target_;
  // Where the container sits in the parent's client area; empty while it fills it.
  std::optional<RECT> bounds_;
  // Bounds as fractions of the parent's client area, kept while auto-resize is on.
  std::optional<webhost::BoundsBox> auto_resize_;
  // When the web process under the page ended lately, to stop reloading a page that ends it.
  webhost::WebProcessEnds process_ends_;
  // Why the page stopped for good, shown in the container; empty while there is a page.
  std::wstring stopped_;
};

}  // namespace platform::win32
