/*
 * Answers questions about monitors and the pointer for one window by asking that window's display.
 * GDK reports in logical pixels, so positions and sizes are multiplied by a scale factor before
 * they leave as records. A missing monitor or pointer becomes an empty or default result in the
 * class, while the two helpers at the end hand out raw GDK pointers that may be null.
 */
#include "platform/gtk/gtk_desktop.h"

namespace platform::gtk {

namespace {

webhost::Monitor monitor_record(GdkMonitor* monitor) {
  webhost::Monitor record;
  const int factor = gdk_monitor_get_scale_factor(monitor);
  if (const char* model = gdk_monitor_get_model(monitor)) record.name = model;
  GdkRectangle area{};
  gdk_monitor_get_geometry(monitor, &area);
  // With factor 2, an area at 1920,0 of 1920 by 1080 is recorded at 3840,0 as 3840 by 2160.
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

std::optional<webhost::Monitor> record_of(GdkMonitor* monitor) {
  if (monitor == nullptr) return std::nullopt;
  return monitor_record(monitor);
}

GdkMonitor* primary_or_first(GdkDisplay* display) {
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // Index 0 yields null on a display without monitors, which record_of turns into nullopt.
  return monitor != nullptr ? monitor : gdk_display_get_monitor(display, 0);
}

}  // namespace

std::vector<webhost::Monitor> GtkDesktop::monitors() const {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
  const int count = gdk_display_get_n_monitors(display);
  std::vector<webhost::Monitor> records;
  records.reserve(count);
  for (int i = 0; i < count; ++i) {
    records.push_back(monitor_record(gdk_display_get_monitor(display, i)));
  }
  return records;
}

std::optional<webhost::Monitor> GtkDesktop::current_monitor() const {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  // A window not yet realized has no GDK window and so no current monitor; placement_monitor falls
  // back to the primary one instead.
  return record_of(gdk ? gdk_display_get_monitor_at_window(display, gdk) : nullptr);
}

std::optional<webhost::Monitor> GtkDesktop::primary_monitor() const {
  return record_of(primary_or_first(gtk_widget_get_display(GTK_WIDGET(window_))));
}

webhost::PhysicalPoint GtkDesktop::cursor_position() const {
  GdkDevice* pointer = pointer_of(GTK_WIDGET(window_));
  // A display without a pointer gives a default-constructed point.
  if (pointer == nullptr) return {};
  const double scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
  double x = 0, y = 0;
  gdk_device_get_position_double(pointer, nullptr, &x, &y);
  return {x * scale, y * scale};
}

GdkMonitor* placement_monitor(GtkWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  GdkMonitor* monitor = gdk ? gdk_display_get_monitor_at_window(display, gdk)
                            : gdk_display_get_primary_monitor(display);
  return monitor != nullptr ? monitor : gdk_display_get_monitor(display, 0);
}

GdkDevice* pointer_of(GtkWidget* widget) {
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
  return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

}  // namespace platform::gtk
