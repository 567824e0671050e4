#pragma once
// One top-level GtkWindow made from a window attributes record.

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "webhost/image.h"
#include "webhost/window_attributes.h"
#include "webhost/window_system.h"

namespace platform::gtk {

class GtkWindowSystem;
class GtkWebview;

class GtkAppWindow final : public webhost::Window {
 public:
  GtkAppWindow(GtkWindowSystem& system, const webhost::WindowAttributes& attributes,
               const webhost::RgbaImage& icon);
  ~GtkAppWindow() override;

  const std::string& label() const override { return label_; }
  void request_close() override;
  // Tells the application that the system theme changed.
  void report_theme(bool dark);

  GtkWindow* widget() const { return window_; }
  void set_webview(std::unique_ptr<GtkWebview> webview);
  GtkWebview* webview() const { return webview_.get(); }

 private:
  static void on_destroy(GtkWidget* widget, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self);
  static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_scale(GObject*, GParamSpec*, gpointer self);
  void connect_events();
  webhost::WindowEvent event(webhost::WindowEvent::Kind kind) const;
  void inner_size(webhost::WindowEvent& event) const;
  bool report(const webhost::WindowEvent& event);

  GtkWindowSystem& system_;
  std::string label_;
  GtkWindow* window_ = nullptr;
  std::unique_ptr<GtkWebview> webview_;
  // Last reported geometry, so that only changes are reported.
  uint32_t width_ = 0, height_ = 0;
  int32_t x_ = INT32_MIN, y_ = INT32_MIN;
};

}  // namespace platform::gtk
