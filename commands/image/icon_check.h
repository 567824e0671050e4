#pragma once
// The check an image passes before it becomes an icon (a window icon, a menu item icon): its
// byte count must be a multiple of 4 and give exactly width x height pixels. The failures
// carry the windowing layer's texts:
//   The length of the `rgba` argument (N) isn't divisible by 4, making it impossible to
//   interpret as 32bpp RGBA pixels.
//   The specified dimensions (WxH) don't match the number of pixels supplied by the `rgba`
//   argument (N / 4). For those dimensions, the expected pixel count is W * H.

#include "base/result.h"
#include "webhost/image.h"

namespace commands {

base::Status check_icon(const webhost::RgbaImage& image);

}  // namespace commands
