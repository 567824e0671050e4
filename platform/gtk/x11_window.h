#pragma once
// What only the X11 backend of GDK offers, kept apart because Xlib's macros (Status, Bool)
// clash with the project's names.

#include <gdk/gdk.h>

namespace platform::gtk {

// Sets the theme variant ("dark" or "light") the window manager draws the window's frame
// in; nothing on other backends.
void set_theme_variant(GdkWindow* window, bool dark);

}  // namespace platform::gtk
