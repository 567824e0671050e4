#include "platform/gtk/gtk_app_window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/gtk/gtk_download_bar.h"
#include "platform/gtk/gtk_webview.h"
#include "platform/gtk/gtk_window_system.h"
#include "platform/gtk/pixbuf.h"
#include "platform/gtk/x11_window.h"
#include "webhost/take_labelled.h"

namespace platform::gtk {

namespace {

constexpr char kWindowKey[] = "velmora-window";

int rounded(double value) {
  return static_cast<int>(std::lround(value));
}

std::optional<uint32_t> whole_pixels(std::optional<double> value) {
  if (!value) return std::nullopt;
  return static_cast<uint32_t>(std::max(0, rounded(*value)));
}

webhost::SizeConstraints initial_constraints(const webhost::WindowAttributes& a) {
  return {whole_pixels(a.min_width), whole_pixels(a.min_height), whole_pixels(a.max_width),
          whole_pixels(a.max_height)};
}

// The CSS cursor name of each cursor icon, by the icon's code.
constexpr std::array<const char*, webhost::kCursorIconNames.size()> kCursorNames = {
    "default",       "crosshair",   "pointer",     "default",     "move",         "text",
    "wait",          "help",        "progress",    "not-allowed", "context-menu", "cell",
    "vertical-text", "alias",       "copy",        "no-drop",     "grab",         "grabbing",
    "all-scroll",    "zoom-in",     "zoom-out",    "e-resize",    "n-resize",     "ne-resize",
    "nw-resize",     "s-resize",    "se-resize",   "sw-resize",   "w-resize",     "ew-resize",
    "ns-resize",     "nesw-resize", "nwse-resize", "col-resize",  "row-resize",
};

// The window edge of each resize direction, by the direction's code.
constexpr std::array<GdkWindowEdge, webhost::kResizeDirectionNames.size()> kResizeEdges = {
    GDK_WINDOW_EDGE_EAST,       GDK_WINDOW_EDGE_NORTH, GDK_WINDOW_EDGE_NORTH_EAST,
    GDK_WINDOW_EDGE_NORTH_WEST, GDK_WINDOW_EDGE_SOUTH, GDK_WINDOW_EDGE_SOUTH_EAST,
    GDK_WINDOW_EDGE_SOUTH_WEST, GDK_WINDOW_EDGE_WEST,
};

// The mouse button that is down (1 to 5), or 0.
int pressed_button(GdkDevice* pointer) {
  constexpr std::array<GdkModifierType, 5> kMasks = {
      GDK_BUTTON1_MASK, GDK_BUTTON2_MASK, GDK_BUTTON3_MASK, GDK_BUTTON4_MASK, GDK_BUTTON5_MASK};
  GdkModifierType mask{};
  GdkWindow* root = gdk_screen_get_root_window(gdk_screen_get_default());
  gdk_window_get_device_position(root, pointer, nullptr, nullptr, &mask);
  for (std::size_t i = 0; i < kMasks.size(); ++i) {
    if (mask & kMasks[i]) return static_cast<int>(i + 1);
  }
  return 0;
}

GdkDevice* pointer_of(GtkWidget* widget) {
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
  return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

webhost::Monitor monitor_record(GdkMonitor* monitor) {
  webhost::Monitor record;
  const int factor = gdk_monitor_get_scale_factor(monitor);
  if (const char* model = gdk_monitor_get_model(monitor)) record.name = model;
  GdkRectangle area{};
  gdk_monitor_get_geometry(monitor, &area);
  record.position = {area.x * factor, area.y * factor};
  record.size = {static_cast<uint32_t>(area.width * factor),
                 static_cast<uint32_t>(area.height * factor)};
  gdk_monitor_get_workarea(monitor, &area);
  record.work_area_position = {area.x * factor, area.y * factor};
  record.work_area_size = {static_cast<uint32_t>(area.width * factor),
                           static_cast<uint32_t>(area.height * factor)};
  record.scale_factor = factor;
  return record;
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
  change.visible_on_all_workspaces = a.visible_on_all_workspaces;
  change.content_protected = a.content_protected;
  change.shadow = a.shadow;
  change.title_bar_style = a.title_bar_style;
  if (a.background_color) change.background_color = a.background_color;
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
  constraints_ = initial_constraints(attributes);
  apply_size_limits();
  theme_ = attributes.theme;
  const auto flags = initial_flags(attributes);
  apply_flags(flags);
  apply_appearance(flags);
  if (auto pixbuf = pixbuf_from(icon)) gtk_window_set_icon(window, pixbuf.get());
  // Held by the window for as long as it lives, also past the widgets' destruction.
  content_ = GObjectPtr<GtkOverlay>::adopt(GTK_OVERLAY(gtk_overlay_new()));
  g_object_ref_sink(content_.get());
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(content_.get()));
  gtk_widget_show(GTK_WIDGET(content_.get()));
  g_object_set_data(G_OBJECT(content_.get()), kWindowKey, this);
  g_signal_connect(content_.get(), "size-allocate", G_CALLBACK(&GtkAppWindow::on_content_allocate),
                   this);
  attach_download_bar(window);
  g_signal_connect(window, "destroy", G_CALLBACK(&GtkAppWindow::on_destroy), this);
  connect_events();
  if (attributes.visible) gtk_widget_show_all(GTK_WIDGET(window));
}

GtkAppWindow::~GtkAppWindow() {
  close_popup();
  webviews_.clear();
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
  auto on_destroyed = [&system = system_, label = spec.label] {
    system.report_webview_destroyed(label);
  };
  webviews_.push_back(std::make_unique<GtkWebview>(
      content_.get(), *context, attributes, std::move(spec), bounds, std::move(on_destroyed)));
  return static_cast<webhost::Webview*>(webviews_.back().get());
}

std::unique_ptr<GtkWebview> GtkAppWindow::release_webview(std::string_view label) {
  return webhost::take_labelled(webviews_, label);
}

void GtkAppWindow::close_webview(std::string_view label) {
  if (auto webview = release_webview(label)) webview->close();
}

base::Status GtkAppWindow::adopt_webview(webhost::Window& from, std::string_view label) {
  auto webview = static_cast<GtkAppWindow&>(from).release_webview(label);
  if (!webview) return base::fail("the window " + from.label() + " holds no such web view");
  webview->move_to(content_.get());
  webviews_.push_back(std::move(webview));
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
  g_idle_add(&GtkAppWindow::follow_client_area, g_object_ref(content));
}

gboolean GtkAppWindow::follow_client_area(gpointer content) {
  // The window is gone when its container no longer names it.
  if (auto* window = static_cast<GtkAppWindow*>(g_object_get_data(G_OBJECT(content), kWindowKey))) {
    window->follow_pending_ = false;
    for (const auto& webview : window->webviews_) {
      webview->follow_client_area(window->client_width_, window->client_height_);
    }
  }
  g_object_unref(content);
  return G_SOURCE_REMOVE;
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
  state.visible_on_all_workspaces = has_state(window, GDK_WINDOW_STATE_STICKY);
  state.content_protected = kept_.content_protected;
  state.shadow = kept_.shadow;
  state.ignore_cursor_events = kept_.ignore_cursor_events;
  state.cursor_grab = kept_.cursor_grab;
  state.cursor_visible = kept_.cursor_visible;
  state.cursor_icon = kept_.cursor_icon;
  state.title_bar_style = kept_.title_bar_style;
  state.background_color = kept_.background_color;
  state.constraints = constraints_;
  state.theme =
      theme_.value_or(system_.theme_is_dark() ? webhost::Theme::Dark : webhost::Theme::Light);
  return state;
}

base::Status GtkAppWindow::apply(const webhost::WindowChange& change) {
  GtkWindow* window = window_.get();
  if (change.title) gtk_window_set_title(window, change.title->c_str());
  if (change.icon) {
    if (auto pixbuf = pixbuf_from(*change.icon)) gtk_window_set_icon(window, pixbuf.get());
  }
  apply_flags(change);
  apply_geometry(change);
  apply_appearance(change);
  apply_cursor(change);
  apply_requests(change);
  return {};
}

// Theme, background and the settings this platform keeps without showing them.
void GtkAppWindow::apply_appearance(const webhost::WindowChange& change) {
  if (change.content_protected) kept_.content_protected = *change.content_protected;
  if (change.shadow) kept_.shadow = *change.shadow;
  if (change.title_bar_style) kept_.title_bar_style = *change.title_bar_style;
  if (change.theme) {
    theme_ = *change.theme;
    apply_theme();
  }
  if (change.background_color) {
    kept_.background_color = *change.background_color;
    apply_background();
  }
}

// The theme variant the window manager draws the frame in, per window.
void GtkAppWindow::apply_theme() {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_.get()));
  if (gdk == nullptr) return;
  const auto system = system_.theme_is_dark() ? webhost::Theme::Dark : webhost::Theme::Light;
  set_theme_variant(gdk, theme_.value_or(system) == webhost::Theme::Dark);
}

void GtkAppWindow::apply_background() {
  GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(window_.get()));
  if (background_css_) {
    gtk_style_context_remove_provider(style, GTK_STYLE_PROVIDER(background_css_.get()));
    background_css_ = {};
  }
  if (!kept_.background_color) return;
  background_css_ = GObjectPtr<GtkCssProvider>::adopt(gtk_css_provider_new());
  const std::string css =
      "window { background-color: " + css_color(*kept_.background_color) + "; }";
  gtk_css_provider_load_from_data(background_css_.get(), css.c_str(), -1, nullptr);
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(background_css_.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void GtkAppWindow::apply_cursor(const webhost::WindowChange& change) {
  if (change.cursor_icon) kept_.cursor_icon = *change.cursor_icon;
  if (change.cursor_visible) kept_.cursor_visible = *change.cursor_visible;
  if (change.ignore_cursor_events) {
    kept_.ignore_cursor_events = *change.ignore_cursor_events;
    apply_input_shape();
  }
  if (change.cursor_grab) {
    kept_.cursor_grab = *change.cursor_grab;
    apply_cursor_grab();
  }
  GtkWidget* widget = GTK_WIDGET(window_.get());
  GdkWindow* gdk = gtk_widget_get_window(widget);
  if (gdk && (change.cursor_icon || change.cursor_visible)) {
    const char* name =
        kept_.cursor_visible ? kCursorNames[static_cast<std::size_t>(kept_.cursor_icon)] : "none";
    auto cursor = GObjectPtr<GdkCursor>::adopt(
        gdk_cursor_new_from_name(gtk_widget_get_display(widget), name));
    gdk_window_set_cursor(gdk, cursor.get());
  }
  if (change.cursor_position && gdk) {
    GdkDevice* pointer = pointer_of(widget);
    const double factor = scale();
    int x = 0, y = 0;
    gdk_window_get_origin(gdk, &x, &y);
    if (pointer) {
      gdk_device_warp(pointer, gtk_widget_get_screen(widget),
                      x + rounded(change.cursor_position->x / factor),
                      y + rounded(change.cursor_position->y / factor));
    }
  }
}

// The title-bar buttons the window manager offers: minimize and maximize as set.
void GtkAppWindow::apply_functions() {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_.get()));
  if (gdk == nullptr) return;
  int functions = GDK_FUNC_MOVE | GDK_FUNC_RESIZE;
  if (gtk_window_get_deletable(window_.get())) functions |= GDK_FUNC_CLOSE;
  if (minimizable_) functions |= GDK_FUNC_MINIMIZE;
  if (maximizable_) functions |= GDK_FUNC_MAXIMIZE;
  gdk_window_set_functions(gdk, GdkWMFunction(functions));
}

// An empty input shape lets every mouse event pass through to what lies below.
void GtkAppWindow::apply_input_shape() {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_.get()));
  if (gdk == nullptr) return;
  if (!kept_.ignore_cursor_events) return gdk_window_input_shape_combine_region(gdk, nullptr, 0, 0);
  cairo_region_t* empty = cairo_region_create();
  gdk_window_input_shape_combine_region(gdk, empty, 0, 0);
  cairo_region_destroy(empty);
}

// A pointer grab keeps the mouse's events with this window until it is released.
void GtkAppWindow::apply_cursor_grab() {
  GtkWidget* widget = GTK_WIDGET(window_.get());
  GdkWindow* gdk = gtk_widget_get_window(widget);
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
  if (gdk == nullptr || seat == nullptr) return;
  if (kept_.cursor_grab) {
    gdk_seat_grab(seat, gdk, GDK_SEAT_CAPABILITY_POINTER, TRUE, nullptr, nullptr, nullptr, nullptr);
  } else {
    gdk_seat_ungrab(seat);
  }
}

// One-off requests: focus, attention, and system move or resize with the pressed button.
void GtkAppWindow::apply_requests(const webhost::WindowChange& change) {
  GtkWindow* window = window_.get();
  if (change.focus) gtk_window_present(window);
  if (change.attention) gtk_window_set_urgency_hint(window, change.attention->has_value());
  if (!change.start_drag && !change.start_resize_drag) return;
  GdkDevice* pointer = pointer_of(GTK_WIDGET(window));
  if (pointer == nullptr) return;
  const int button = pressed_button(pointer);
  if (button == 0) return;
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  const guint32 time = gtk_get_current_event_time();
  if (change.start_drag) gtk_window_begin_move_drag(window, button, x, y, time);
  if (change.start_resize_drag) {
    const auto edge = kResizeEdges[static_cast<std::size_t>(*change.start_resize_drag)];
    gtk_window_begin_resize_drag(window, edge, button, x, y, time);
  }
}

void GtkAppWindow::apply_flags(const webhost::WindowChange& change) {
  GtkWindow* window = window_.get();
  GtkWidget* widget = GTK_WIDGET(window);
  if (change.resizable) gtk_window_set_resizable(window, *change.resizable);
  if (change.decorated) gtk_window_set_decorated(window, *change.decorated);
  if (change.closable) gtk_window_set_deletable(window, *change.closable);
  if (change.maximizable) maximizable_ = *change.maximizable;
  if (change.minimizable) minimizable_ = *change.minimizable;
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
  if (const auto& min = change.min_inner_size) {
    constraints_.min_width = *min ? std::optional((*min)->width) : std::nullopt;
    constraints_.min_height = *min ? std::optional((*min)->height) : std::nullopt;
  }
  if (const auto& max = change.max_inner_size) {
    constraints_.max_width = *max ? std::optional((*max)->width) : std::nullopt;
    constraints_.max_height = *max ? std::optional((*max)->height) : std::nullopt;
  }
  if (change.constraints) constraints_ = *change.constraints;
  if (change.min_inner_size || change.max_inner_size || change.constraints) apply_size_limits();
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

// GTK takes the limits in logical pixels, both sides of a limit at once: a side without a
// limit is 0 for the minimum and the largest size for the maximum.
void GtkAppWindow::apply_size_limits() {
  const double factor = scale();
  const auto logical = [&](std::optional<uint32_t> side, int none) {
    return side ? rounded(*side / factor) : none;
  };
  const auto& c = constraints_;
  GdkGeometry geometry{};
  int hints = 0;
  if (c.min_width || c.min_height) {
    geometry.min_width = logical(c.min_width, 0);
    geometry.min_height = logical(c.min_height, 0);
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (c.max_width || c.max_height) {
    geometry.max_width = logical(c.max_width, G_MAXSHORT);
    geometry.max_height = logical(c.max_height, G_MAXSHORT);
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

std::vector<webhost::Monitor> GtkAppWindow::monitors() const {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_.get()));
  const int count = gdk_display_get_n_monitors(display);
  std::vector<webhost::Monitor> records;
  records.reserve(count);
  for (int i = 0; i < count; ++i) {
    records.push_back(monitor_record(gdk_display_get_monitor(display, i)));
  }
  return records;
}

std::optional<webhost::Monitor> GtkAppWindow::current_monitor() const {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_.get()));
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_.get()));
  GdkMonitor* monitor = gdk ? gdk_display_get_monitor_at_window(display, gdk) : nullptr;
  if (monitor == nullptr) return std::nullopt;
  return monitor_record(monitor);
}

std::optional<webhost::Monitor> GtkAppWindow::primary_monitor() const {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_.get()));
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // X servers without a primary output name none; the first display stands in for it.
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return std::nullopt;
  return monitor_record(monitor);
}

webhost::PhysicalPoint GtkAppWindow::cursor_position() const {
  GdkDevice* pointer = pointer_of(GTK_WIDGET(window_.get()));
  if (pointer == nullptr) return {};
  double x = 0, y = 0;
  gdk_device_get_position_double(pointer, nullptr, &x, &y);
  return {x * scale(), y * scale()};
}

void GtkAppWindow::request_close() {
  gtk_window_close(window_.get());
}

void GtkAppWindow::destroy() {
  gtk_widget_destroy(GTK_WIDGET(window_.get()));
}

void GtkAppWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<GtkAppWindow*>(self);
  // The web views go with their window: their ends are told first, then the window's.
  for (const auto& webview : window->webviews_) webview->close();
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
  g_signal_connect_after(window, "realize", G_CALLBACK(&GtkAppWindow::on_realize), this);
}

// What needs the window's GdkWindow is applied once it exists.
void GtkAppWindow::on_realize(GtkWidget*, gpointer self) {
  auto* window = static_cast<GtkAppWindow*>(self);
  window->apply_theme();
  window->apply_input_shape();
  window->apply_functions();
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
