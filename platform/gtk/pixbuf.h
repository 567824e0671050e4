#pragma once
// An RGBA image as a GdkPixbuf, for window icons and menu icons.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/gtk/gobject_ptr.h"
#include "webhost/image.h"

namespace platform::gtk {

// The image's pixels as a pixbuf; null for an image whose bytes do not fit its size.
inline GObjectPtr<GdkPixbuf> pixbuf_from(const webhost::RgbaImage& image) {
  if (!image.valid()) return {};
  GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
                                static_cast<int>(image.height), static_cast<int>(image.width) * 4));
  g_bytes_unref(bytes);
  return pixbuf;
}

}  // namespace platform::gtk
