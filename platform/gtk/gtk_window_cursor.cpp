/*
 * Turns the host's cursor icons, physical positions and drag requests into GDK calls on a window's
 * GdkWindow, its seat and its pointer device. The icon and edge tables are indexed directly by
 * enum code, so their order must match those enums. Nothing is kept between calls: the GDK objects
 * are looked up afresh each time. Only grabbing reports a failure; the other calls return quietly
 * when an object they need is absent.
 */
#include "platform/gtk/gtk_window_cursor.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_desktop.h"

namespace platform::gtk {

namespace {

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

// Why the system refused a pointer grab, by GdkGrabStatus (success has no text).
constexpr std::array<const char*, GDK_GRAB_FAILED + 1> kGrabRefusals = {
    nullptr,
    "another program holds the pointer",
    "the request came too late",
    "the window is not viewable",
    "the pointer is frozen by another program",
    "the system refused it",
};
constexpr char kGrabFailed[] = "failed to grab the cursor: ";

// Rounds to the nearest whole pixel, halves away from zero, where a plain cast would cut 50.5 down
// to 50.
int rounded(double value) {
  return static_cast<int>(std::lround(value));
}

// The mouse button that is down (1 to 5), or 0.
int pressed_button(GdkDevice* pointer) {
  // The index plus one is the button number: the mask at index 2 is button 3.
  constexpr std::array<GdkModifierType, 5> kMasks = {
      GDK_BUTTON1_MASK, GDK_BUTTON2_MASK, GDK_BUTTON3_MASK, GDK_BUTTON4_MASK, GDK_BUTTON5_MASK};
  GdkModifierType mask{};
  // The root window serves only to read the button mask; the position is not asked for.
  GdkWindow* root = gdk_screen_get_root_window(gdk_screen_get_default());
  gdk_window_get_device_position(root, pointer, nullptr, nullptr, &mask);
  for (std::size_t i = 0; i < kMasks.size(); ++i) {
    // The lowest button wins when several are down: 1 and 3 together give 1.
    if (mask & kMasks[i]) return static_cast<int>(i + 1);
  }
  return 0;
}

}  // namespace

void show_cursor(GtkWidget* window, webhost::CursorIcon icon, bool visible) {
  GdkWindow* gdk = gtk_widget_get_window(window);
  if (gdk == nullptr) return;
  // The CSS name "none" is an invisible cursor, so hiding takes the same path as an icon.
  const char* name = visible ? kCursorNames[static_cast<std::size_t>(icon)] : "none";
  auto cursor =
      GObjectPtr<GdkCursor>::adopt(gdk_cursor_new_from_name(gtk_widget_get_display(window), name));
  // GDK takes its own reference, so ours can be dropped on return.
  gdk_window_set_cursor(gdk, cursor.get());
}

void warp_cursor(GtkWidget* window, webhost::PhysicalPosition client_origin,
                 webhost::PhysicalPosition position) {
  GdkWindow* gdk = gtk_widget_get_window(window);
  GdkDevice* pointer = pointer_of(window);
  if (gdk == nullptr || pointer == nullptr) return;
  const double factor = gtk_widget_get_scale_factor(window);
  int x = 0, y = 0;
  gdk_window_get_origin(gdk, &x, &y);
  // GDK 3 warps in logical pixels, so the physical sum is divided by the scale factor. At factor
  // 2, a client origin y of 50 and a position y of 31 give 40.5, so 41 is added to the window's
  // own origin.
  gdk_device_warp(pointer, gtk_widget_get_screen(window),
                  x + rounded((client_origin.x + position.x) / factor),
                  y + rounded((client_origin.y + position.y) / factor));
}

void pass_mouse_through(GtkWidget* window, bool through) {
  GdkWindow* gdk = gtk_widget_get_window(window);
  if (gdk == nullptr) return;
  // A null region removes the input shape, so the whole window takes events again; an empty region
  // does the opposite.
  if (!through) return gdk_window_input_shape_combine_region(gdk, nullptr, 0, 0);
  cairo_region_t* empty = cairo_region_create();
  gdk_window_input_shape_combine_region(gdk, empty, 0, 0);
  // GDK keeps its own copy of the region.
  cairo_region_destroy(empty);
}

base::Status grab_pointer(GtkWidget* window, bool grab) {
  GdkWindow* gdk = gtk_widget_get_window(window);
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window));
  // Releasing comes before the checks below, so it works even when the window has no GdkWindow.
  if (!grab) {
    if (seat != nullptr) gdk_seat_ungrab(seat);
    return {};
  }
  if (gdk == nullptr || seat == nullptr) {
    return base::fail(std::string(kGrabFailed) + kGrabRefusals[GDK_GRAB_NOT_VIEWABLE]);
  }
  // TRUE for owner events: events over this program's own windows still reach those windows as
  // usual.
  const GdkGrabStatus status = gdk_seat_grab(seat, gdk, GDK_SEAT_CAPABILITY_POINTER, TRUE, nullptr,
                                             nullptr, nullptr, nullptr);
  if (status == GDK_GRAB_SUCCESS) return {};
  const auto code = static_cast<std::size_t>(status);
  // A status beyond the table, or one without text, falls back to the general refusal below.
  const char* reason = code < kGrabRefusals.size() ? kGrabRefusals[code] : nullptr;
  return base::fail(std::string(kGrabFailed) + (reason ? reason : kGrabRefusals[GDK_GRAB_FAILED]));
}

void start_pointer_drag(GtkWindow* window, const webhost::WindowChange& change) {
  if (!change.start_drag && !change.start_resize_drag) return;
  GdkDevice* pointer = pointer_of(GTK_WIDGET(window));
  if (pointer == nullptr) return;
  // The window manager ends the drag when this button is released, so a drag cannot start without
  // one.
  const int button = pressed_button(pointer);
  if (button == 0) return;
  int x = 0, y = 0;
  // Root coordinates, as both drag calls expect.
  gdk_device_get_position(pointer, nullptr, &x, &y);
  const guint32 time = gtk_get_current_event_time();
  if (change.start_drag) gtk_window_begin_move_drag(window, button, x, y, time);
  if (change.start_resize_drag) {
    // Direction code 3, for example, picks the north-west edge.
    const auto edge = kResizeEdges[static_cast<std::size_t>(*change.start_resize_drag)];
    gtk_window_begin_resize_drag(window, edge, button, x, y, time);
  }
}

}  // namespace platform::gtk
