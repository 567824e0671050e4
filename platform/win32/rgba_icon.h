#pragma once
// A system icon made from an RGBA image, for a window's title bar and task bar button.

#include <windows.h>

#include "webhost/image.h"

namespace platform::win32 {

// A new icon the caller destroys with DestroyIcon; null for an invalid image or when the
// system refuses it.
HICON icon_from_rgba(const webhost::RgbaImage& image);

}  // namespace platform::win32
