#pragma once
// The GTK window system: GTK 3's main loop on the main thread and one GtkWindow per
// application window.

#include <memory>
#include <optional>

#include "base/result.h"
#include "platform/gtk/web_contexts.h"
#include "webhost/window_lifecycle.h"

namespace platform::gtk {

class GtkAppWindow;

class GtkWindowSystem final : public webhost::WindowLifecycle {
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

  // The web context of a new web view: its profile folder created, its custom schemes
  // registered.
  base::Result<WebKitWebContext*> web_context_for(const webhost::WindowAttributes& attributes,
                                                  const webhost::WebviewSpec& spec);
  // Whether the theme that shows is dark: the one forced, or else the system's.
  bool theme_is_dark() const;
  // Forces the light or dark theme on GTK's widgets and the pages' colour scheme (which
  // follows GTK's dark preference), or (empty) follows the system again. A system theme that
  // is dark in itself stays dark when light is forced; theme_is_dark() tells what shows.
  void force_theme(std::optional<webhost::Theme> theme);

 private:
  explicit GtkWindowSystem(bool automation);
  static base::Result<std::unique_ptr<webhost::WindowSystem>> open_display(bool automation);
  static WebKitWebView* automated_view(gpointer self);
  static void automation_ending(gpointer self);
  void stop_loop() override;
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer);
  static void on_theme_setting(GObject*, GParamSpec*, gpointer self);

  WebContexts contexts_;
  int exit_code_ = 0;
  bool shown_dark_ = false;  // the theme last reported
};

}  // namespace platform::gtk
