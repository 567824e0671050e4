#pragma once
// System icons and bitmaps made from RGBA images: a window's title bar and taskbar icons,
// its taskbar overlay, and menu item images.

#include <windows.h>

#include "webhost/image.h"

namespace platform::win32 {

// How a bitmap's colours carry the alpha: icons take it straight, menu images premultiplied.
enum class Alpha { Straight, Premultiplied };

// A new top-down 32-bit bitmap of the image, which the caller deletes with DeleteObject;
// null when the system refuses it.
HBITMAP rgba_bitmap(const webhost::RgbaImage& image, Alpha alpha);

// A new icon the caller destroys with DestroyIcon; null for an invalid image or when the
// system refuses it.
HICON icon_from_rgba(const webhost::RgbaImage& image);

}  // namespace platform::win32
