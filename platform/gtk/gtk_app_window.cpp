#include "platform/gtk/gtk_app_window.h"

#include "platform/gtk/gtk_webview.h"
#include "platform/gtk/gtk_window_system.h"

namespace platform::gtk {

namespace {

GdkPixbuf* pixbuf_from(const webhost::RgbaImage& image) {
  if (!image.valid()) return nullptr;
  GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
                                static_cast<int>(image.height), static_cast<int>(image.width) * 4);
  g_bytes_unref(bytes);
  return pixbuf;
}

int pixels(double logical) {
  return static_cast<int>(logical + 0.5);
}

void apply_size_limits(GtkWindow* window, const webhost::WindowAttributes& a) {
  GdkGeometry geometry{};
  int hints = 0;
  if (a.min_width || a.min_height) {
    geometry.min_width = pixels(a.min_width.value_or(0));
    geometry.min_height = pixels(a.min_height.value_or(0));
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (a.max_width || a.max_height) {
    geometry.max_width = pixels(a.max_width.value_or(G_MAXSHORT));
    geometry.max_height = pixels(a.max_height.value_or(G_MAXSHORT));
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints) gtk_window_set_geometry_hints(window, nullptr, &geometry, GdkWindowHints(hints));
}

void apply_placement(GtkWindow* window, const webhost::WindowAttributes& a) {
  gtk_window_set_default_size(window, pixels(a.width), pixels(a.height));
  if (a.center) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  } else if (a.x && a.y) {
    gtk_window_move(window, pixels(*a.x), pixels(*a.y));
  }
}

void apply_flags(GtkWindow* window, const webhost::WindowAttributes& a) {
  gtk_window_set_resizable(window, a.resizable);
  gtk_window_set_decorated(window, a.decorations);
  gtk_window_set_deletable(window, a.closable);
  gtk_window_set_keep_above(window, a.always_on_top);
  gtk_window_set_keep_below(window, a.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window, a.skip_taskbar);
  gtk_window_set_accept_focus(window, a.focusable);
  gtk_window_set_focus_on_map(window, a.focus);
  if (a.maximized) gtk_window_maximize(window);
  if (a.fullscreen) gtk_window_fullscreen(window);
}

}  // namespace

GtkAppWindow::GtkAppWindow(GtkWindowSystem& system, const webhost::WindowAttributes& attributes,
                           const webhost::RgbaImage& icon)
    : system_(system), label_(attributes.label) {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  g_object_ref_sink(window_);
  gtk_window_set_title(window_, attributes.title.c_str());
  gtk_widget_set_name(GTK_WIDGET(window_), label_.c_str());
  apply_placement(window_, attributes);
  apply_size_limits(window_, attributes);
  apply_flags(window_, attributes);
  if (GdkPixbuf* pixbuf = pixbuf_from(icon)) {
    gtk_window_set_icon(window_, pixbuf);
    g_object_unref(pixbuf);
  }
  g_signal_connect(window_, "destroy", G_CALLBACK(&GtkAppWindow::on_destroy), this);
  connect_events();
  if (attributes.visible) gtk_widget_show_all(GTK_WIDGET(window_));
}

GtkAppWindow::~GtkAppWindow() {
  webview_.reset();
  g_signal_handlers_disconnect_by_data(window_, this);
  gtk_widget_destroy(GTK_WIDGET(window_));
  g_object_unref(window_);
}

void GtkAppWindow::set_webview(std::unique_ptr<GtkWebview> webview) {
  webview_ = std::move(webview);
}

void GtkAppWindow::request_close() {
  gtk_window_close(window_);
}

void GtkAppWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<GtkAppWindow*>(self);
  window->report(window->event(webhost::WindowEvent::Kind::Destroyed));
  window->system_.window_destroyed(window);
}

void GtkAppWindow::connect_events() {
  g_signal_connect(window_, "configure-event", G_CALLBACK(&GtkAppWindow::on_configure), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(&GtkAppWindow::on_focus_in), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(&GtkAppWindow::on_focus_out), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(&GtkAppWindow::on_delete), this);
  g_signal_connect(window_, "notify::scale-factor", G_CALLBACK(&GtkAppWindow::on_scale), this);
}

webhost::WindowEvent GtkAppWindow::event(webhost::WindowEvent::Kind kind) const {
  webhost::WindowEvent event;
  event.kind = kind;
  event.label = label_;
  event.scale_factor = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
  return event;
}

void GtkAppWindow::inner_size(webhost::WindowEvent& event) const {
  int width = 0, height = 0;
  gtk_window_get_size(window_, &width, &height);
  event.width = static_cast<uint32_t>(width * event.scale_factor);
  event.height = static_cast<uint32_t>(height * event.scale_factor);
}

bool GtkAppWindow::report(const webhost::WindowEvent& event) {
  return system_.report(event);
}

gboolean GtkAppWindow::on_configure(GtkWidget*, GdkEventConfigure* configure, gpointer self) {
  auto* window = static_cast<GtkAppWindow*>(self);
  auto resized = window->event(webhost::WindowEvent::Kind::Resized);
  window->inner_size(resized);
  if (resized.width != window->width_ || resized.height != window->height_) {
    window->width_ = resized.width;
    window->height_ = resized.height;
    window->report(resized);
  }
  auto moved = window->event(webhost::WindowEvent::Kind::Moved);
  moved.x = static_cast<int32_t>(configure->x * moved.scale_factor);
  moved.y = static_cast<int32_t>(configure->y * moved.scale_factor);
  if (moved.x != window->x_ || moved.y != window->y_) {
    window->x_ = moved.x;
    window->y_ = moved.y;
    window->report(moved);
  }
  return FALSE;
}

gboolean GtkAppWindow::on_focus_in(GtkWidget*, GdkEvent*, gpointer self) {
  auto* window = static_cast<GtkAppWindow*>(self);
  window->report(window->event(webhost::WindowEvent::Kind::Focused));
  return FALSE;
}

gboolean GtkAppWindow::on_focus_out(GtkWidget*, GdkEvent*, gpointer self) {
  auto* window = static_cast<GtkAppWindow*>(self);
  window->report(window->event(webhost::WindowEvent::Kind::Blurred));
  return FALSE;
}

gboolean GtkAppWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* window = static_cast<GtkAppWindow*>(self);
  // True keeps the window: a page listener takes the close request over.
  return window->report(window->event(webhost::WindowEvent::Kind::CloseRequested));
}

void GtkAppWindow::on_scale(GObject*, GParamSpec*, gpointer self) {
  auto* window = static_cast<GtkAppWindow*>(self);
  auto scaled = window->event(webhost::WindowEvent::Kind::ScaleChanged);
  window->inner_size(scaled);
  window->report(scaled);
}

void GtkAppWindow::report_theme(bool dark) {
  auto changed = event(webhost::WindowEvent::Kind::ThemeChanged);
  changed.dark = dark;
  report(changed);
}

}  // namespace platform::gtk
