#pragma once
// The icon artwork stored in the program: the default window icon as raw RGBA and the
// icon files the configuration's icon list names.

#include <span>
#include <string_view>

#include "webhost/image.h"

namespace app {

inline constexpr uint32_t kDefaultIconSize = 32;

// The 32 x 32 RGBA icon of every window that sets none of its own.
webhost::RgbaImage default_window_icon();

// The stored bytes of an icon-list file ("icons/32x32.png"), or an empty span.
std::span<const unsigned char> icon_file(std::string_view path);

}  // namespace app
