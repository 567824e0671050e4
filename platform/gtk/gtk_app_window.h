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

  GtkWindow* widget() const { return window_; }
  void set_webview(std::unique_ptr<GtkWebview> webview);
  GtkWebview* webview() const { return webview_.get(); }

 private:
  static void on_destroy(GtkWidget* widget, gpointer self);

  GtkWindowSystem& system_;
  std::string label_;
  GtkWindow* window_ = nullptr;
  std::unique_ptr<GtkWebview> webview_;
};

}  // namespace platform::gtk
