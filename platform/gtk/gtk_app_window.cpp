#include "platform/gtk/gtk_app_window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/gtk/gtk_download_bar.h"
#include "platform/gtk/gtk_window_cursor.h"
#include "platform/gtk/gtk_window_system.h"
#include "platform/gtk/pixbuf.h"
#include "platform/gtk/x11_window.h"

namespace platform::gtk {

namespace {

constexpr char kWindowKey[] = "velmora-window";

int rounded(double value) {
  return static_cast<int>(std::lround(value));
}

uint32_t whole_pixels(double value) {
  return static_cast<uint32_t>(std::max(0, rounded(value)));
}

std::optional<uint32_t> physical_pixels(std::optional<double> logical, double factor) {
  if (!logical) return std::nullopt;
  return whole_pixels(*logical * factor);
}

// The settings' limits are logical pixels; the record keeps physical ones, at the window's
// scale now.
webhost::SizeConstraints initial_constraints(const webhost::WindowAttributes& a, double factor) {
  return {physical_pixels(a.min_width, factor), physical_pixels(a.min_height, factor),
          physical_pixels(a.max_width, factor), physical_pixels(a.max_height, factor)};
}

std::string css_color(const webhost::Color& c) {
  return "rgba(" + std::to_string(c.red) + "," + std::to_string(c.green) + "," +
         std::to_string(c.blue) + "," + std::to_string(c.alpha / 255.0) + ")";
}

void apply_placement(GtkWindow* window, const webhost::WindowAttributes& a) {
  gtk_window_set_default_size(window, rounded(a.width), rounded(a.height));
  if (a.center) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  } else if (a.x && a.y) {
    gtk_window_move(window, rounded(*a.x), rounded(*a.y));
  }
}

// The settings a window is created with that GTK shows, as the change that applies them.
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
  change.visible_on_all_workspaces = a.visible_on_all_workspaces;
  if (a.background_color) change.background_color = a.background_color;
  if (a.maximized) change.maximized = true;
  if (a.fullscreen) change.fullscreen = true;
  return change;
}

GObjectPtr<GtkWindow> new_window() {
  return GObjectPtr<GtkWindow>::ref_sink(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
}

webhost::Theme theme_of(bool dark) {
  return dark ? webhost::Theme::Dark : webhost::Theme::Light;
}

bool has_state(GtkWindow* window, GdkWindowState flag) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk != nullptr && (gdk_window_get_state(gdk) & flag) != 0;
}

}  // namespace

GtkAppWindow::GtkAppWindow(GtkWindowSystem& system, const webhost::WindowAttributes& attributes,
                           const webhost::RgbaImage& icon)
    : LifecycleWindow(system, attributes),
      system_(system),
      window_(new_window()),
      desktop_(window_.get()) {
  GtkWindow* window = window_.get();
  gtk_window_set_title(window, attributes.title.c_str());
  gtk_widget_set_name(GTK_WIDGET(window), label().c_str());
  gtk_window_set_focus_on_map(window, attributes.focus);
  apply_placement(window, attributes);
  recorded().constraints = initial_constraints(attributes, scale());
  if (attributes.theme) system_.force_theme(attributes.theme);
  const auto flags = initial_flags(attributes);
  apply_flags(flags);
  apply_appearance(flags);
  if (auto pixbuf = pixbuf_from(icon)) gtk_window_set_icon(window, pixbuf.get());
  // Held by the window for as long as it lives, also past the widgets' destruction.
  content_ = GObjectPtr<GtkOverlay>::ref_sink(GTK_OVERLAY(gtk_overlay_new()));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(content_.get()));
  gtk_widget_show(GTK_WIDGET(content_.get()));
  g_object_set_data(G_OBJECT(content_.get()), kWindowKey, this);
  g_signal_connect(content_.get(), "size-allocate", G_CALLBACK(&GtkAppWindow::on_content_allocate),
                   this);
  attach_download_bar(window);
  apply_size_limits();
  g_signal_connect(window, "destroy", G_CALLBACK(&GtkAppWindow::on_destroy), this);
  connect_events();
  if (attributes.visible) gtk_widget_show_all(GTK_WIDGET(window));
}

GtkAppWindow::~GtkAppWindow() {
  close_popup();
  free_webviews();
  g_signal_handlers_disconnect_by_data(content_.get(), this);
  g_object_set_data(G_OBJECT(content_.get()), kWindowKey, nullptr);
  g_signal_handlers_disconnect_by_data(window_.get(), this);
  gtk_widget_destroy(GTK_WIDGET(window_.get()));
}

base::Result<webhost::Webview*> GtkAppWindow::create_webview(
    const webhost::WindowAttributes& attributes, webhost::WebviewSpec spec,
    std::optional<webhost::WebviewBounds> bounds) {
  auto context = system_.web_context_for(attributes, spec);
  if (!context) return context.error();
  // The report goes to the window system, so it stays right when the view changes windows.
  auto on_destroyed = [&system = system_](GtkWebview& webview) {
    system.report_webview_destroyed(webview);
  };
  auto& webview = keep_webview(std::make_unique<GtkWebview>(
      content_.get(), *context, attributes, std::move(spec), bounds, std::move(on_destroyed)));
  return static_cast<webhost::Webview*>(&webview);
}

void GtkAppWindow::end_webview(GtkWebview& webview) {
  webview.close();
}

base::Status GtkAppWindow::take_in(GtkWebview& webview) {
  webview.move_to(content_.get());
  return {};
}

// Web views that follow the client area are placed once the allocation is over: a size
// request made during it would not take effect until the next resize.
void GtkAppWindow::on_content_allocate(GtkWidget* content, GdkRectangle* area, gpointer self) {
  auto* window = static_cast<GtkAppWindow*>(self);
  if (area->width == window->client_width_ && area->height == window->client_height_) return;
  window->client_width_ = area->width;
  window->client_height_ = area->height;
  if (window->follow_pending_) return;
  window->follow_pending_ = true;
  // The idle source holds the container until it has run.
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, &GtkAppWindow::follow_client_area,
                  new GObjectPtr<GtkWidget>(GObjectPtr<GtkWidget>::add_ref(content)),
                  [](gpointer held) { delete static_cast<GObjectPtr<GtkWidget>*>(held); });
}

gboolean GtkAppWindow::follow_client_area(gpointer held) {
  GtkWidget* content = static_cast<GObjectPtr<GtkWidget>*>(held)->get();
  // The window is gone when its container no longer names it.
  if (auto* window = static_cast<GtkAppWindow*>(g_object_get_data(G_OBJECT(content), kWindowKey))) {
    window->follow_pending_ = false;
    for (const auto& webview : window->webviews()) {
      webview->follow_client_area(window->client_width_, window->client_height_);
    }
  }
  return G_SOURCE_REMOVE;
}

double GtkAppWindow::scale() const {
  return gtk_widget_get_scale_factor(GTK_WIDGET(window_.get()));
}

void GtkAppWindow::read_back(webhost::WindowState& state) const {
  GtkWindow* window = window_.get();
  const double factor = scale();
  state.title = gtk_window_get_title(window) ? gtk_window_get_title(window) : "";
  state.scale_factor = factor;
  int width = 0, height = 0, x = 0, y = 0;
  gtk_window_get_size(window, &width, &height);
  const Chrome around = chrome();
  state.inner_size = {whole_pixels(width * factor),
                      whole_pixels(std::max(0, height - around.height) * factor)};
  state.outer_size = {whole_pixels(width * factor), whole_pixels(height * factor)};
  gtk_window_get_position(window, &x, &y);
  state.outer_position = {rounded(x * factor), rounded(y * factor)};
  state.inner_position = {state.outer_position.x,
                          state.outer_position.y + rounded(around.top * factor)};
  if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window))) {
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdk, &frame);
    state.outer_size = {whole_pixels(frame.width * factor), whole_pixels(frame.height * factor)};
    gdk_window_get_origin(gdk, &x, &y);
    state.inner_position = {rounded(x * factor), rounded((y + around.top) * factor)};
  }
  state.fullscreen = has_state(window, GDK_WINDOW_STATE_FULLSCREEN);
  state.minimized = has_state(window, GDK_WINDOW_STATE_ICONIFIED);
  state.maximized = has_state(window, GDK_WINDOW_STATE_MAXIMIZED);
  state.focused = gtk_window_is_active(window);
  state.decorated = gtk_window_get_decorated(window);
  state.resizable = gtk_window_get_resizable(window);
  state.closable = gtk_window_get_deletable(window);
  state.visible = gtk_widget_get_visible(GTK_WIDGET(window));
  state.enabled = gtk_widget_get_sensitive(GTK_WIDGET(window));
  state.always_on_top = has_state(window, GDK_WINDOW_STATE_ABOVE);
  state.always_on_bottom = has_state(window, GDK_WINDOW_STATE_BELOW);
  state.skip_taskbar = gtk_window_get_skip_taskbar_hint(window);
  state.focusable = gtk_window_get_accept_focus(window);
  state.visible_on_all_workspaces = has_state(window, GDK_WINDOW_STATE_STICKY);
  state.theme = theme_of(system_.theme_is_dark());
}

base::Status GtkAppWindow::show(const webhost::WindowChange& change) {
  GtkWindow* window = window_.get();
  if (change.title) gtk_window_set_title(window, change.title->c_str());
  if (change.icon) {
    if (auto pixbuf = pixbuf_from(*change.icon)) gtk_window_set_icon(window, pixbuf.get());
  }
  apply_flags(change);
  apply_geometry(change);
  apply_appearance(change);
  auto cursor = apply_cursor(change);
  apply_requests(change);
  return cursor;
}

// Theme and background; content protection, shadow and title-bar style have nothing to show
// on this platform and stay in the record. The theme is the application's: GTK's settings
// belong to the screen, so every window, its widgets and its pages show the one theme.
void GtkAppWindow::apply_appearance(const webhost::WindowChange& change) {
  if (change.theme) system_.force_theme(*change.theme);
  if (change.background_color) apply_background();
}

// The theme variant the window manager draws the frame in: the theme the window shows.
void GtkAppWindow::apply_theme() {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_.get()));
  if (gdk == nullptr) return;
  set_theme_variant(gdk, system_.theme_is_dark());
}

void GtkAppWindow::apply_background() {
  GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(window_.get()));
  if (background_css_) {
    gtk_style_context_remove_provider(style, GTK_STYLE_PROVIDER(background_css_.get()));
    background_css_ = {};
  }
  const auto& color = recorded().background_color;
  if (!color) return;
  background_css_ = GObjectPtr<GtkCssProvider>::adopt(gtk_css_provider_new());
  const std::string css = "window { background-color: " + css_color(*color) + "; }";
  gtk_css_provider_load_from_data(background_css_.get(), css.c_str(), -1, nullptr);
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(background_css_.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// A refused grab leaves the cursor free, as it was, and is the change's failure.
base::Status GtkAppWindow::apply_cursor(const webhost::WindowChange& change) {
  GtkWidget* widget = GTK_WIDGET(window_.get());
  auto& state = recorded();
  if (change.ignore_cursor_events) pass_mouse_through(widget, state.ignore_cursor_events);
  base::Status grabbed;
  if (change.cursor_grab) {
    grabbed = grab_pointer(widget, state.cursor_grab);
    if (!grabbed) state.cursor_grab = false;
  }
  if (change.cursor_icon || change.cursor_visible) {
    show_cursor(widget, state.cursor_icon, state.cursor_visible);
  }
  if (change.cursor_position) warp_cursor(widget, client_origin(), *change.cursor_position);
  return grabbed;
}

// The title-bar buttons the window manager offers: minimize and maximize as set.
void GtkAppWindow::apply_functions() {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_.get()));
  if (gdk == nullptr) return;
  int functions = GDK_FUNC_MOVE | GDK_FUNC_RESIZE;
  if (gtk_window_get_deletable(window_.get())) functions |= GDK_FUNC_CLOSE;
  if (recorded().minimizable) functions |= GDK_FUNC_MINIMIZE;
  if (recorded().maximizable) functions |= GDK_FUNC_MAXIMIZE;
  gdk_window_set_functions(gdk, GdkWMFunction(functions));
}

// One-off requests: focus, attention, and system move or resize with the pressed button.
void GtkAppWindow::apply_requests(const webhost::WindowChange& change) {
  GtkWindow* window = window_.get();
  if (change.focus) gtk_window_present(window);
  if (change.attention) gtk_window_set_urgency_hint(window, change.attention->has_value());
  start_pointer_drag(window, change);
}

void GtkAppWindow::apply_flags(const webhost::WindowChange& change) {
  GtkWindow* window = window_.get();
  GtkWidget* widget = GTK_WIDGET(window);
  if (change.resizable) gtk_window_set_resizable(window, *change.resizable);
  if (change.decorated) gtk_window_set_decorated(window, *change.decorated);
  if (change.closable) gtk_window_set_deletable(window, *change.closable);
  // GTK sets the functions itself when the close button changes; ours go on top.
  if (change.maximizable || change.minimizable || change.closable) apply_functions();
  if (change.always_on_top) gtk_window_set_keep_above(window, *change.always_on_top);
  if (change.always_on_bottom) gtk_window_set_keep_below(window, *change.always_on_bottom);
  if (change.skip_taskbar) gtk_window_set_skip_taskbar_hint(window, *change.skip_taskbar);
  if (change.focusable) gtk_window_set_accept_focus(window, *change.focusable);
  if (change.visible_on_all_workspaces) {
    *change.visible_on_all_workspaces ? gtk_window_stick(window) : gtk_window_unstick(window);
  }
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
  if (change.min_inner_size || change.max_inner_size || change.constraints) apply_size_limits();
  if (change.inner_size) {
    gtk_window_resize(window, std::max(1, rounded(change.inner_size->width / factor)),
                      std::max(1, rounded(change.inner_size->height / factor)) + chrome().height);
  }
  if (change.outer_position) {
    gtk_window_move(window, rounded(change.outer_position->x / factor),
                    rounded(change.outer_position->y / factor));
  }
  if (change.center) center();
}

// GTK takes the limits in logical pixels of the whole window, both sides of a limit at once:
// a side without a limit is 0 for the minimum and the largest size for the maximum. The
// record keeps them in physical pixels of the client area, so they are applied again when
// the scale or what surrounds the client area changes.
void GtkAppWindow::apply_size_limits() {
  const double factor = scale();
  const auto logical = [&](std::optional<uint32_t> side, int none, int around) {
    return side ? rounded(*side / factor) + around : none;
  };
  const auto& c = recorded().constraints;
  const int around = chrome().height;
  GdkGeometry geometry{};
  int hints = 0;
  if (c.min_width || c.min_height) {
    geometry.min_width = logical(c.min_width, 0, 0);
    geometry.min_height = logical(c.min_height, 0, around);
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (c.max_width || c.max_height) {
    geometry.max_width = logical(c.max_width, G_MAXSHORT, 0);
    geometry.max_height = logical(c.max_height, G_MAXSHORT, around);
    hints |= GDK_HINT_MAX_SIZE;
  }
  gtk_window_set_geometry_hints(window_.get(), nullptr, &geometry, GdkWindowHints(hints));
}

// Moves the frame to the middle of the work area of the monitor the window is on.
void GtkAppWindow::center() {
  GtkWindow* window = window_.get();
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  GdkMonitor* monitor = placement_monitor(window);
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

// The signal emission holds its own reference to the widget, so freeing the window here,
// with ours, is safe.
void GtkAppWindow::on_destroy(GtkWidget*, gpointer self) {
  static_cast<GtkAppWindow*>(self)->on_destroyed();
}

void GtkAppWindow::connect_events() {
  GtkWindow* window = window_.get();
  g_signal_connect(window, "configure-event", G_CALLBACK(&GtkAppWindow::on_configure), this);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(&GtkAppWindow::on_focus_in), this);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(&GtkAppWindow::on_focus_out), this);
  g_signal_connect(window, "delete-event", G_CALLBACK(&GtkAppWindow::on_delete), this);
  g_signal_connect(window, "notify::scale-factor", G_CALLBACK(&GtkAppWindow::on_scale), this);
  g_signal_connect_after(window, "realize", G_CALLBACK(&GtkAppWindow::on_realize), this);
}

// What needs the window's GdkWindow is applied once it exists.
void GtkAppWindow::on_realize(GtkWidget*, gpointer self) {
  auto* window = static_cast<GtkAppWindow*>(self);
  window->apply_theme();
  pass_mouse_through(GTK_WIDGET(window->window_.get()), window->recorded().ignore_cursor_events);
  window->apply_functions();
}

webhost::WindowEvent GtkAppWindow::event(webhost::WindowEvent::Kind kind) const {
  webhost::WindowEvent event;
  event.kind = kind;
  event.label = label();
  event.scale_factor = scale();
  return event;
}

void GtkAppWindow::inner_size(webhost::WindowEvent& event) const {
  int width = 0, height = 0;
  gtk_window_get_size(window_.get(), &width, &height);
  event.width = whole_pixels(width * event.scale_factor);
  event.height = whole_pixels(std::max(0, height - chrome().height) * event.scale_factor);
}

// What the window's column holds besides the client area, in logical pixels: the menu bar
// above it, and the download bar below it while it shows.
GtkAppWindow::Chrome GtkAppWindow::chrome() const {
  Chrome chrome;
  GtkWidget* content = GTK_WIDGET(content_.get());
  GtkWidget* column = content ? gtk_widget_get_parent(content) : nullptr;
  if (column == nullptr || !GTK_IS_CONTAINER(column)) return chrome;
  bool above = true;
  GList* children = gtk_container_get_children(GTK_CONTAINER(column));
  for (GList* item = children; item != nullptr; item = item->next) {
    auto* child = static_cast<GtkWidget*>(item->data);
    if (child == content) {
      above = false;
    } else if (gtk_widget_get_visible(child)) {
      int natural = 0;
      gtk_widget_get_preferred_height(child, nullptr, &natural);
      chrome.height += natural;
      if (above) chrome.top += natural;
    }
  }
  g_list_free(children);
  return chrome;
}

webhost::PhysicalPosition GtkAppWindow::client_origin() const {
  return {0, rounded(chrome().top * scale())};
}

gboolean GtkAppWindow::on_configure(GtkWidget*, GdkEventConfigure* configure, gpointer self) {
  auto* window = static_cast<GtkAppWindow*>(self);
  auto resized = window->event(webhost::WindowEvent::Kind::Resized);
  window->inner_size(resized);
  if (resized.width != window->width_ || resized.height != window->height_) {
    window->width_ = resized.width;
    window->height_ = resized.height;
    window->lifecycle().report(resized);
  }
  auto moved = window->event(webhost::WindowEvent::Kind::Moved);
  moved.x = static_cast<int32_t>(configure->x * moved.scale_factor);
  moved.y = static_cast<int32_t>(configure->y * moved.scale_factor);
  if (moved.x != window->x_ || moved.y != window->y_) {
    window->x_ = moved.x;
    window->y_ = moved.y;
    window->lifecycle().report(moved);
  }
  return FALSE;
}

gboolean GtkAppWindow::on_focus_in(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkAppWindow*>(self)->report(webhost::WindowEvent::Kind::Focused);
  return FALSE;
}

gboolean GtkAppWindow::on_focus_out(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkAppWindow*>(self)->report(webhost::WindowEvent::Kind::Blurred);
  return FALSE;
}

// The window is destroyed here unless the application keeps it; either way GTK's own handler,
// which would destroy it, is not run.
gboolean GtkAppWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkAppWindow*>(self)->on_close_request();
  return TRUE;
}

void GtkAppWindow::on_scale(GObject*, GParamSpec*, gpointer self) {
  auto* window = static_cast<GtkAppWindow*>(self);
  window->apply_size_limits();
  auto scaled = window->event(webhost::WindowEvent::Kind::ScaleChanged);
  window->inner_size(scaled);
  window->lifecycle().report(scaled);
}

void GtkAppWindow::report_theme(bool dark) {
  apply_theme();
  auto changed = event(webhost::WindowEvent::Kind::ThemeChanged);
  changed.dark = dark;
  lifecycle().report(changed);
}

}  // namespace platform::gtk
