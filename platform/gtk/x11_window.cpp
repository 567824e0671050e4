/*
 * Asks the X11 window manager for a dark or light frame; windows of other backends in the same
 * build are left alone.
 */
#include "platform/gtk/x11_window.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace platform::gtk {

void set_theme_variant(GdkWindow* window, bool dark) {
#ifdef GDK_WINDOWING_X11
  if (!GDK_IS_X11_WINDOW(window)) return;
  gdk_x11_window_set_theme_variant(window, const_cast<char*>(dark ? "dark" : "light"));
#else
  (void)window;
  (void)dark;
#endif
}

}  // namespace platform::gtk
