#pragma once
// The GTK window system: GTK 3's main loop on the main thread and one GtkWindow per
// application window.

#include <memory>
#include <vector>

#include "base/result.h"
#include "platform/gtk/web_contexts.h"
#include "webhost/window_system.h"

namespace platform::gtk {

class GtkAppWindow;

class GtkWindowSystem final : public webhost::WindowSystem {
 public:
  // Connects to the display; fails when there is none.
  static base::Result<std::unique_ptr<webhost::WindowSystem>> open();
  // The same, with WebDriver automation allowed: a driver's session drives the first
  // window's web view, and the application ends when the session ends. Only test programs
  // ask for this.
  static base::Result<std::unique_ptr<webhost::WindowSystem>> open_with_automation();
  ~GtkWindowSystem() override;

  base::Result<webhost::Window*> create_window(const webhost::WindowAttributes& attributes,
                                               const webhost::RgbaImage& icon) override;
  int run(webhost::LoopHandler& handler) override;
  void post(std::function<void()> task) override;

  // Passes a window's event to the application; true keeps a window asked to close.
  bool report(const webhost::WindowEvent& event);
  // Called by a window when GTK has destroyed it.
  void window_destroyed(GtkAppWindow* window);
  // Passes on that a web view is about to be released.
  void report_webview_destroyed(const std::string& label);
  // The web context of a new web view: its profile folder created, its custom schemes
  // registered.
  base::Result<WebKitWebContext*> web_context_for(const webhost::WindowAttributes& attributes,
                                                  const webhost::WebviewSpec& spec);
  bool theme_is_dark() const;

 private:
  explicit GtkWindowSystem(bool automation);
  static base::Result<std::unique_ptr<webhost::WindowSystem>> open_display(bool automation);
  static WebKitWebView* automated_view(gpointer self);
  static void automation_ending(gpointer self);
  // Destroys every window, as closing each would; the last one ends the loop.
  void destroy_all_windows();
  void end_loop();
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer);
  static void on_theme_setting(GObject*, GParamSpec*, gpointer self);

  WebContexts contexts_;
  webhost::LoopHandler* handler_ = nullptr;
  std::vector<std::unique_ptr<GtkAppWindow>> windows_;
  int exit_code_ = 0;
  bool running_ = false;
};

}  // namespace platform::gtk
