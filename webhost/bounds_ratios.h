#pragma once
// A web view that resizes with its window keeps its bounds as fractions of the window's client
// area, taken when auto-resize is switched on; as the client area changes size, the fractions
// give its new bounds. Pure arithmetic, in whatever pixel unit a backend counts in.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace webhost {

// A rectangle: its corner and its size.
struct BoundsBox {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// `box` as fractions of an area of `area_width` by `area_height` (a side under 1 counts as 1).
inline BoundsBox bounds_ratios(const BoundsBox& box, double area_width, double area_height) {
  const double width = std::max(1.0, area_width);
  const double height = std::max(1.0, area_height);
  return {box.x / width, box.y / height, box.width / width, box.height / height};
}

// A rectangle in whole pixels.
struct PixelBox {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// The bounds `ratios` give in an area of `area_width` by `area_height`, times `scale` (to turn
// logical pixels into physical ones), each rounded to the nearest pixel.
inline PixelBox bounds_from_ratios(const BoundsBox& ratios, double area_width, double area_height,
                                   double scale = 1.0) {
  const auto part = [scale](double ratio, double side) {
    return std::llround(ratio * side * scale);
  };
  return {part(ratios.x, area_width), part(ratios.y, area_height), part(ratios.width, area_width),
          part(ratios.height, area_height)};
}

}  // namespace webhost
