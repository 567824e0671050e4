#pragma once
// The mouse over a GTK window: the cursor's icon and visibility, warping it, letting its events
// pass through the window, grabbing it, and the system move and resize drags it starts. Each
// call does nothing until the window has its GDK window.

#include <gtk/gtk.h>

#include "base/result.h"
#include "webhost/window_state.h"

namespace platform::gtk {

// Shows `icon` over the window, or no cursor at all when it is not `visible`.
void show_cursor(GtkWidget* window, webhost::CursorIcon icon, bool visible);
// Moves the cursor to `position` in the window's client area, whose top-left corner lies at
// `client_origin` in the window (both physical pixels).
void warp_cursor(GtkWidget* window, webhost::PhysicalPosition client_origin,
                 webhost::PhysicalPosition position);
// An empty input shape lets every mouse event pass through to what lies below.
void pass_mouse_through(GtkWidget* window, bool through);
// A pointer grab keeps the mouse's events with this window until it is released. The system
// may refuse a grab (the window is not on screen, another program holds the pointer): the
// failure says why. Releasing never fails.
base::Status grab_pointer(GtkWidget* window, bool grab);
// Starts the move or resize drag the change asks for with the mouse button that is down;
// nothing happens while no button is.
void start_pointer_drag(GtkWindow* window, const webhost::WindowChange& change);

}  // namespace platform::gtk
