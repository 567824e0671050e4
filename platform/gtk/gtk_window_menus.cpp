// The menus of a GtkAppWindow: its menu bar, placed first in the window's column above the
// web views, and its pop-up menus. Page items report their activation at once; predefined
// items act after the menu has closed, since an action may end the window the menu is in.

#include <cmath>

#include "platform/gtk/gtk_app_window.h"
#include "platform/gtk/gtk_menu_actions.h"
#include "platform/gtk/gtk_window_system.h"

namespace platform::gtk {

namespace {

GdkRectangle point_rect(int x, int y) {
  return {x, y, 1, 1};
}

}  // namespace

void GtkAppWindow::later(std::function<void(GtkAppWindow&)> task) {
  system_.post([self = std::weak_ptr<GtkAppWindow*>(self_), task = std::move(task)] {
    if (auto window = self.lock()) task(**window);
  });
}

void GtkAppWindow::activate_entry(const webhost::MenuEntry& entry) {
  if (entry.type != webhost::MenuEntry::Type::Predefined) {
    if (entry.activate) entry.activate();
    return;
  }
  later([entry](GtkAppWindow& window) { perform_predefined(window, entry); });
}

const std::shared_ptr<EntryActivation>& GtkAppWindow::activation() {
  if (!activation_) {
    activation_ = std::make_shared<EntryActivation>(
        [this](const webhost::MenuEntry& entry) { activate_entry(entry); });
  }
  return activation_;
}

// The bar takes its height from the client area; the size limits, kept for the client area,
// are applied again around it.
void GtkAppWindow::set_menu(std::shared_ptr<const webhost::MenuModel> menu) {
  if (menu_bar_) {
    gtk_widget_destroy(menu_bar_.get());
    menu_bar_.reset();
  }
  if (!menu) return apply_size_limits();
  if (!accelerators_) {
    accelerators_ = GObjectPtr<GtkAccelGroup>::adopt(gtk_accel_group_new());
    gtk_window_add_accel_group(window_.get(), accelerators_.get());
  }
  GtkWidget* column = gtk_bin_get_child(GTK_BIN(window_.get()));
  if (!column || !GTK_IS_BOX(column)) return;
  GtkWidget* bar = gtk_menu_bar_new();
  menu_bar_ = GObjectPtr<GtkWidget>::ref_sink(bar);
  fill_menu(GTK_MENU_SHELL(bar), menu, activation(), accelerators_.get());
  gtk_box_pack_start(GTK_BOX(column), bar, FALSE, FALSE, 0);
  gtk_box_reorder_child(GTK_BOX(column), bar, 0);
  gtk_widget_show_all(bar);
  apply_size_limits();
}

void GtkAppWindow::close_popup() {
  if (!popup_) return;
  gtk_widget_destroy(popup_.get());
  popup_.reset();
}

void GtkAppWindow::popup_menu(std::shared_ptr<const webhost::MenuModel> menu,
                              std::optional<webhost::PhysicalPosition> at) {
  GtkWidget* toplevel = GTK_WIDGET(window_.get());
  GdkWindow* surface = gtk_widget_get_window(toplevel);
  if (!surface) return;
  close_popup();
  GtkWidget* popup = gtk_menu_new();
  popup_ = GObjectPtr<GtkWidget>::ref_sink(popup);
  fill_menu(GTK_MENU_SHELL(popup), menu, activation(), nullptr);
  gtk_menu_attach_to_widget(GTK_MENU(popup), toplevel, nullptr);
  gtk_widget_show_all(popup);
  int x = 0, y = 0;
  if (at) {
    // A point of the client area, which lies below the menu bar.
    const double factor = scale();
    const auto origin = client_origin();
    x = static_cast<int>(std::lround((origin.x + at->x) / factor));
    y = static_cast<int>(std::lround((origin.y + at->y) / factor));
  } else if (GdkDevice* pointer = gdk_seat_get_pointer(
                 gdk_display_get_default_seat(gtk_widget_get_display(toplevel)))) {
    gdk_window_get_device_position(surface, pointer, &x, &y, nullptr);
  }
  const GdkRectangle rect = point_rect(x, y);
  gtk_menu_popup_at_rect(GTK_MENU(popup), surface, &rect, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, nullptr);
}

}  // namespace platform::gtk
