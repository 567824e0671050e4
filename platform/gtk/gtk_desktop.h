#pragma once
// The desktop around a GTK window: GDK's monitors and pointer, in physical pixels.

#include <gtk/gtk.h>

#include "webhost/desktop.h"

namespace platform::gtk {

class GtkDesktop final : public webhost::Desktop {
 public:
  explicit GtkDesktop(GtkWindow* window) : window_(window) {}

  std::vector<webhost::Monitor> monitors() const override;
  std::optional<webhost::Monitor> current_monitor() const override;
  // X servers without a primary output name none; the first display stands in for it.
  std::optional<webhost::Monitor> primary_monitor() const override;
  webhost::PhysicalPoint cursor_position() const override;

 private:
  GtkWindow* window_;
};

// The monitor a window is placed on: the one it is on once it has a GDK window, else the
// primary one; the first when that names none, and null when the display has none.
GdkMonitor* placement_monitor(GtkWindow* window);

// The pointer of the widget's display, or null.
GdkDevice* pointer_of(GtkWidget* widget);

}  // namespace platform::gtk
