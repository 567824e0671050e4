#pragma once
// One top-level GtkWindow made from a window attributes record: what GTK shows of its state,
// the changes it applies, its web views and the window events it reports.

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_desktop.h"
#include "platform/gtk/gtk_menus.h"
#include "platform/gtk/gtk_webview.h"
#include "webhost/image.h"
#include "webhost/window_attributes.h"
#include "webhost/window_lifecycle.h"

namespace platform::gtk {

class GtkWindowSystem;

class GtkAppWindow final : public webhost::LifecycleWindow<GtkWebview> {
 public:
  GtkAppWindow(GtkWindowSystem& system, const webhost::WindowAttributes& attributes,
               const webhost::RgbaImage& icon);
  ~GtkAppWindow() override;

  // GTK sends the close request from the main loop, and only to a window that is realized.
  void request_close() override;
  void destroy() override;
  base::Result<webhost::Webview*> create_webview(
      const webhost::WindowAttributes& attributes, webhost::WebviewSpec spec,
      std::optional<webhost::WebviewBounds> bounds) override;
  // The menu bar sits above the web views in the window's column (gtk_window_menus.cpp).
  void set_menu(std::shared_ptr<const webhost::MenuModel> menu) override;
  void popup_menu(std::shared_ptr<const webhost::MenuModel> menu,
                  std::optional<webhost::PhysicalPosition> at) override;

  // Shows the theme that changed and tells the application.
  void report_theme(bool dark);

  GtkWindow* widget() const { return window_.get(); }
  GtkWindowSystem& system() const { return system_; }

 private:
  // What GTK shows is read back: title, geometry, the show states and the flags it has a
  // property for. The rest of the state is the record.
  void read_back(webhost::WindowState& state) const override;
  base::Status show(const webhost::WindowChange& change) override;
  const webhost::Desktop& desktop() const override { return desktop_; }
  webhost::WindowEvent event(webhost::WindowEvent::Kind kind) const override;
  // The web view's own destruction reports its end.
  void end_webview(GtkWebview& webview) override;
  base::Status take_in(GtkWebview& webview) override;

  static void on_destroy(GtkWidget* widget, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self);
  static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_scale(GObject*, GParamSpec*, gpointer self);
  static void on_realize(GtkWidget*, gpointer self);
  static void on_content_allocate(GtkWidget* content, GdkRectangle* area, gpointer self);
  static gboolean follow_client_area(gpointer held);
  void connect_events();
  void inner_size(webhost::WindowEvent& event) const;
  // Heights in logical pixels of what surrounds the client area in the window: above it, and
  // in all.
  struct Chrome {
    int top = 0;
    int height = 0;
  };
  Chrome chrome() const;
  // The client area's top-left corner in the window, physical pixels.
  webhost::PhysicalPosition client_origin() const;
  double scale() const;
  void apply_size_limits();
  void apply_flags(const webhost::WindowChange& change);
  void apply_geometry(const webhost::WindowChange& change);
  void apply_appearance(const webhost::WindowChange& change);
  base::Status apply_cursor(const webhost::WindowChange& change);
  void apply_requests(const webhost::WindowChange& change);
  void apply_functions();
  void apply_background();
  void apply_theme();
  void center();
  void activate_entry(const webhost::MenuEntry& entry);
  const std::shared_ptr<EntryActivation>& activation();
  void later(std::function<void(GtkAppWindow&)> task);
  void close_popup();

  GtkWindowSystem& system_;
  GObjectPtr<GtkWindow> window_;
  GtkDesktop desktop_;
  // The client area: web views are its overlay children, each filling it or at its bounds.
  GObjectPtr<GtkOverlay> content_;
  int client_width_ = 0, client_height_ = 0;
  bool follow_pending_ = false;
  GObjectPtr<GtkCssProvider> background_css_;
  // Last reported geometry, so that only changes are reported.
  uint32_t width_ = 0, height_ = 0;
  int32_t x_ = INT32_MIN, y_ = INT32_MIN;
  // Menus: the bar above the web views, the pop-up last shown, the group that holds the
  // bar's accelerators, and what activating an entry does.
  // Held by a reference of their own, so that one GTK destroyed with the window is still
  // safe to destroy again.
  GObjectPtr<GtkWidget> menu_bar_;
  GObjectPtr<GtkWidget> popup_;
  GObjectPtr<GtkAccelGroup> accelerators_;
  std::shared_ptr<EntryActivation> activation_;
  // Lives as long as the window: work posted for later holds it weakly.
  std::shared_ptr<GtkAppWindow*> self_ = std::make_shared<GtkAppWindow*>(this);
};

}  // namespace platform::gtk
