#include "platform/gtk/gtk_app_window.h"

#include <cmath>

#include "platform/gtk/gtk_download_bar.h"
#include "platform/gtk/gtk_webview.h"
#include "platform/gtk/gtk_window_system.h"

namespace platform::gtk {

namespace {

GObjectPtr<GdkPixbuf> pixbuf_from(const webhost::RgbaImage& image) {
  if (!image.valid()) return {};
  GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
                                static_cast<int>(image.height), static_cast<int>(image.width) * 4));
  g_bytes_unref(bytes);
  return pixbuf;
}

int rounded(double value) {
  return static_cast<int>(std::lround(value));
}

std::optional<webhost::PhysicalSize> physical_size(std::optional<double> width,
                                                   std::optional<double> height, int limit) {
  if (!width && !height) return std::nullopt;
  return webhost::PhysicalSize{static_cast<uint32_t>(rounded(width.value_or(limit))),
                               static_cast<uint32_t>(rounded(height.value_or(limit)))};
}

void apply_placement(GtkWindow* window, const webhost::WindowAttributes& a) {
  gtk_window_set_default_size(window, rounded(a.width), rounded(a.height));
  if (a.center) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  } else if (a.x && a.y) {
    gtk_window_move(window, rounded(*a.x), rounded(*a.y));
  }
}

// The settings a window is created with, as the change that applies them.
webhost::WindowChange initial_flags(const webhost::WindowAttributes& a) {
  webhost::WindowChange change;
  change.resizable = a.resizable;
  change.decorated = a.decorations;
  change.closable = a.closable;
  change.maximizable = a.maximizable;
  change.minimizable = a.minimizable;
  change.always_on_top = a.always_on_top;
  change.always_on_bottom = a.always_on_bottom;
  change.skip_taskbar = a.skip_taskbar;
  change.focusable = a.focusable;
  if (a.maximized) change.maximized = true;
  if (a.fullscreen) change.fullscreen = true;
  return change;
}

bool has_state(GtkWindow* window, GdkWindowState flag) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk != nullptr && (gdk_window_get_state(gdk) & flag) != 0;
}

}  // namespace

GtkAppWindow::GtkAppWindow(GtkWindowSystem& system, const webhost::WindowAttributes& attributes,
                           const webhost::RgbaImage& icon)
    : system_(system), label_(attributes.label) {
  window_ = GObjectPtr<GtkWindow>::adopt(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
  g_object_ref_sink(window_.get());
  GtkWindow* window = window_.get();
  gtk_window_set_title(window, attributes.title.c_str());
  gtk_widget_set_name(GTK_WIDGET(window), label_.c_str());
  gtk_window_set_focus_on_map(window, attributes.focus);
  apply_placement(window, attributes);
  min_size_ = physical_size(attributes.min_width, attributes.min_height, 0);
  max_size_ = physical_size(attributes.max_width, attributes.max_height, G_MAXSHORT);
  apply_size_limits();
  apply_flags(initial_flags(attributes));
  theme_ = attributes.theme;
  if (auto pixbuf = pixbuf_from(icon)) gtk_window_set_icon(window, pixbuf.get());
  g_signal_connect(window, "destroy", G_CALLBACK(&GtkAppWindow::on_destroy), this);
  connect_events();
  if (attributes.visible) gtk_widget_show_all(GTK_WIDGET(window));
}

GtkAppWindow::~GtkAppWindow() {
  webview_.reset();
  g_signal_handlers_disconnect_by_data(window_.get(), this);
  gtk_widget_destroy(GTK_WIDGET(window_.get()));
}

base::Result<webhost::Webview*> GtkAppWindow::create_webview(
    const webhost::WindowAttributes& attributes, webhost::WebviewSpec spec) {
  auto context = system_.web_context_for(attributes, spec);
  if (!context) return context.error();
  webview_ = std::make_unique<GtkWebview>(window_.get(), *context, attributes, std::move(spec),
                                          [this] { report_webview_destroyed(); });
  attach_download_bar(window_.get());
  return static_cast<webhost::Webview*>(webview_.get());
}

double GtkAppWindow::scale() const {
  return gtk_widget_get_scale_factor(GTK_WIDGET(window_.get()));
}

webhost::WindowState GtkAppWindow::state() const {
  GtkWindow* window = window_.get();
  const double factor = scale();
  webhost::WindowState state;
  state.title = gtk_window_get_title(window) ? gtk_window_get_title(window) : "";
  state.scale_factor = factor;
  int width = 0, height = 0, x = 0, y = 0;
  gtk_window_get_size(window, &width, &height);
  state.inner_size = {static_cast<uint32_t>(width * factor),
                      static_cast<uint32_t>(height * factor)};
  state.outer_size = state.inner_size;
  gtk_window_get_position(window, &x, &y);
  state.outer_position = {rounded(x * factor), rounded(y * factor)};
  state.inner_position = state.outer_position;
  if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window))) {
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdk, &frame);
    state.outer_size = {static_cast<uint32_t>(frame.width * factor),
                        static_cast<uint32_t>(frame.height * factor)};
    gdk_window_get_origin(gdk, &x, &y);
    state.inner_position = {rounded(x * factor), rounded(y * factor)};
  }
  state.fullscreen = has_state(window, GDK_WINDOW_STATE_FULLSCREEN);
  state.minimized = has_state(window, GDK_WINDOW_STATE_ICONIFIED);
  state.maximized = has_state(window, GDK_WINDOW_STATE_MAXIMIZED);
  state.focused = gtk_window_is_active(window);
  state.decorated = gtk_window_get_decorated(window);
  state.resizable = gtk_window_get_resizable(window);
  state.maximizable = maximizable_;
  state.minimizable = minimizable_;
  state.closable = gtk_window_get_deletable(window);
  state.visible = gtk_widget_get_visible(GTK_WIDGET(window));
  state.enabled = gtk_widget_get_sensitive(GTK_WIDGET(window));
  state.always_on_top = has_state(window, GDK_WINDOW_STATE_ABOVE);
  state.always_on_bottom = has_state(window, GDK_WINDOW_STATE_BELOW);
  state.skip_taskbar = gtk_window_get_skip_taskbar_hint(window);
  state.focusable = gtk_window_get_accept_focus(window);
  state.theme =
      theme_.value_or(system_.theme_is_dark() ? webhost::Theme::Dark : webhost::Theme::Light);
  return state;
}

base::Status GtkAppWindow::apply(const webhost::WindowChange& change) {
  GtkWindow* window = window_.get();
  if (change.title) gtk_window_set_title(window, change.title->c_str());
  if (change.theme) theme_ = *change.theme;
  if (change.icon) {
    if (auto pixbuf = pixbuf_from(*change.icon)) gtk_window_set_icon(window, pixbuf.get());
  }
  apply_flags(change);
  apply_geometry(change);
  if (change.focus) gtk_window_present(window);
  return {};
}

void GtkAppWindow::apply_flags(const webhost::WindowChange& change) {
  GtkWindow* window = window_.get();
  GtkWidget* widget = GTK_WIDGET(window);
  if (change.resizable) gtk_window_set_resizable(window, *change.resizable);
  if (change.decorated) gtk_window_set_decorated(window, *change.decorated);
  if (change.closable) gtk_window_set_deletable(window, *change.closable);
  if (change.maximizable) maximizable_ = *change.maximizable;
  if (change.minimizable) minimizable_ = *change.minimizable;
  if (change.always_on_top) gtk_window_set_keep_above(window, *change.always_on_top);
  if (change.always_on_bottom) gtk_window_set_keep_below(window, *change.always_on_bottom);
  if (change.skip_taskbar) gtk_window_set_skip_taskbar_hint(window, *change.skip_taskbar);
  if (change.focusable) gtk_window_set_accept_focus(window, *change.focusable);
  if (change.enabled) gtk_widget_set_sensitive(widget, *change.enabled);
  if (change.visible) *change.visible ? gtk_widget_show(widget) : gtk_widget_hide(widget);
  if (change.maximized)
    *change.maximized ? gtk_window_maximize(window) : gtk_window_unmaximize(window);
  if (change.minimized)
    *change.minimized ? gtk_window_iconify(window) : gtk_window_deiconify(window);
  if (change.fullscreen) {
    *change.fullscreen ? gtk_window_fullscreen(window) : gtk_window_unfullscreen(window);
  }
}

void GtkAppWindow::apply_geometry(const webhost::WindowChange& change) {
  GtkWindow* window = window_.get();
  const double factor = scale();
  if (change.min_inner_size) min_size_ = *change.min_inner_size;
  if (change.max_inner_size) max_size_ = *change.max_inner_size;
  if (change.min_inner_size || change.max_inner_size) apply_size_limits();
  if (change.inner_size) {
    gtk_window_resize(window, std::max(1, rounded(change.inner_size->width / factor)),
                      std::max(1, rounded(change.inner_size->height / factor)));
  }
  if (change.outer_position) {
    gtk_window_move(window, rounded(change.outer_position->x / factor),
                    rounded(change.outer_position->y / factor));
  }
  if (change.center) center();
}

// GTK takes the limits in logical pixels.
void GtkAppWindow::apply_size_limits() {
  const double factor = scale();
  GdkGeometry geometry{};
  int hints = 0;
  if (min_size_) {
    geometry.min_width = rounded(min_size_->width / factor);
    geometry.min_height = rounded(min_size_->height / factor);
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (max_size_) {
    geometry.max_width = rounded(max_size_->width / factor);
    geometry.max_height = rounded(max_size_->height / factor);
    hints |= GDK_HINT_MAX_SIZE;
  }
  gtk_window_set_geometry_hints(window_.get(), nullptr, &geometry, GdkWindowHints(hints));
}

// Moves the frame to the middle of the work area of the monitor the window is on.
void GtkAppWindow::center() {
  GtkWindow* window = window_.get();
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  GdkMonitor* monitor = gdk ? gdk_display_get_monitor_at_window(display, gdk)
                            : gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return;
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  if (gdk) {
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdk, &frame);
    width = frame.width;
    height = frame.height;
  }
  gtk_window_move(window, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
}

void GtkAppWindow::request_close() {
  gtk_window_close(window_.get());
}

void GtkAppWindow::destroy() {
  gtk_widget_destroy(GTK_WIDGET(window_.get()));
}

void GtkAppWindow::report_webview_destroyed() {
  system_.report_webview_destroyed(webview_->label());
}

void GtkAppWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<GtkAppWindow*>(self);
  // The web view goes with its window: its end is told first, then the window's.
  if (window->webview_) window->webview_->close();
  window->report(window->event(webhost::WindowEvent::Kind::Destroyed));
  window->system_.window_destroyed(window);
}

void GtkAppWindow::connect_events() {
  GtkWindow* window = window_.get();
  g_signal_connect(window, "configure-event", G_CALLBACK(&GtkAppWindow::on_configure), this);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(&GtkAppWindow::on_focus_in), this);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(&GtkAppWindow::on_focus_out), this);
  g_signal_connect(window, "delete-event", G_CALLBACK(&GtkAppWindow::on_delete), this);
  g_signal_connect(window, "notify::scale-factor", G_CALLBACK(&GtkAppWindow::on_scale), this);
}

webhost::WindowEvent GtkAppWindow::event(webhost::WindowEvent::Kind kind) const {
  webhost::WindowEvent event;
  event.kind = kind;
  event.label = label_;
  event.scale_factor = scale();
  return event;
}

void GtkAppWindow::inner_size(webhost::WindowEvent& event) const {
  int width = 0, height = 0;
  gtk_window_get_size(window_.get(), &width, &height);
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
