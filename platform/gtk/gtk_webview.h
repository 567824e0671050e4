#pragma once
// A WebKitWebView in its window's overlay container, filling the client area or at bounds
// of its own: settings from the window attributes, the host's custom schemes and page
// scripts, the page's messages (gtk_page_messages.h), and the navigation, page-load,
// new-window, close and drag-and-drop hooks, and a page whose web process ended
// (webhost/web_process_ends.h).

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_scheme_request.h"
#include "webhost/bounds_ratios.h"
#include "webhost/web_process_ends.h"
#include "webhost/webview.h"
#include "webhost/window_attributes.h"

namespace platform::gtk {

class DragDropTarget;
class PageMessages;

class GtkWebview final : public webhost::Webview {
 public:
  // `on_destroyed` is called once, with this web view, when the view is destroyed (the page
  // closed itself, or close() was called), before the view is released.
  GtkWebview(GtkOverlay* parent, WebKitWebContext* context,
             const webhost::WindowAttributes& attributes, webhost::WebviewSpec spec,
             std::optional<webhost::WebviewBounds> bounds,
             std::function<void(GtkWebview&)> on_destroyed);
  ~GtkWebview() override;

  const std::string& label() const override { return spec_.label; }
  std::string url() const override;
  webhost::WebviewState state() const override;
  base::Status apply(const webhost::WebviewChange& change) override;
  void evaluate_script(const std::string& script) override;

  // Destroys the view now, reporting it; nothing happens when it is already gone.
  void close();

  // The host's handler for a custom-scheme request made by this web view's pages.
  void handle_scheme_request(WebKitURISchemeRequest* request);
  // The GtkWebview that owns a WebKitWebView, or null.
  static GtkWebview* from(WebKitWebView* view);

  bool alive() const { return static_cast<bool>(view_); }
  GtkWidget* widget() const { return GTK_WIDGET(view_.get()); }
  // Moves the view into another window's container.
  void move_to(GtkOverlay* parent);
  // Follows a new client-area size when auto-resize is on.
  void follow_client_area(int width, int height);

 private:
  void apply_settings(const webhost::WindowAttributes& attributes);
  void place(std::optional<webhost::WebviewBounds> bounds);
  void set_auto_resize(bool on);
  void clear_browsing_data();
  void apply_background(const webhost::WindowAttributes& attributes);
  void install_scripts();
  void connect_signals();
  void connect_zoom(bool zoom_hotkeys_enabled);

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType,
                                   gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer self);
  static void on_close(WebKitWebView*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                        gpointer self);
  static gboolean on_zoom_scroll(GtkWidget*, GdkEventScroll*, gpointer self);
  static gboolean on_zoom_key(GtkWidget*, GdkEventKey*, gpointer self);
  static gboolean on_pinch(GtkWidget*, GdkEvent*, gpointer self);
  void zoom_by(double factor);

  webhost::WebviewSpec spec_;
  std::function<void(GtkWebview&)> on_destroyed_;
  GObjectPtr<WebKitWebView> view_;
  // Requests of the current document left unanswered; gone (and released) with the view.
  std::shared_ptr<HeldRequests> held_ = std::make_shared<HeldRequests>();
  std::unique_ptr<PageMessages> page_messages_;
  std::unique_ptr<DragDropTarget> drag_drop_;
  // Where the view sits, in logical pixels of the client area; empty while it fills it.
  std::optional<GdkRectangle> bounds_;
  // Bounds as fractions of the client area, kept while auto-resize is on.
  std::optional<webhost::BoundsBox> auto_resize_;
  // When the web process under the page ended lately, to stop reloading a page that ends it.
  webhost::WebProcessEnds process_ends_;
};

}  // namespace platform::gtk
