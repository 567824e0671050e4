#pragma once
// An 8-bit RGBA image, rows top to bottom, as windows and the page exchange it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace webhost {

struct RgbaImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes

  bool operator==(const RgbaImage&) const = default;
  bool valid() const { return rgba.size() == std::size_t{width} * height * 4 && width && height; }
};

}  // namespace webhost
