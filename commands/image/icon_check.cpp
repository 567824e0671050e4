/*
 * Decides whether an image's bytes match its dimensions, first as whole 4-byte pixels and then as
 * a pixel count.
 */
#include "commands/image/icon_check.h"

#include <cstdint>
#include <string>

namespace commands {

base::Status check_icon(const webhost::RgbaImage& image) {
  const std::uint64_t count = image.rgba.size();
  if (count % 4 != 0) {
    return base::fail("The length of the `rgba` argument (" + std::to_string(count) +
                      ") isn't divisible by 4, making it impossible to interpret as 32bpp RGBA "
                      "pixels.");
  }
  // Both factors are below 2^32, so the product fits 64 bits.
  const std::uint64_t expected = std::uint64_t{image.width} * image.height;
  // Compares pixels rather than bytes, as expected * 4 could pass 64 bits. For 2x2 the expected
  // count is 4: 16 bytes give 4 and pass, 12 bytes give 3 and fail.
  if (count / 4 != expected) {
    return base::fail("The specified dimensions (" + std::to_string(image.width) + "x" +
                      std::to_string(image.height) +
                      ") don't match the number of pixels supplied by the `rgba` argument (" +
                      std::to_string(count / 4) +
                      "). For those dimensions, the expected pixel count is " +
                      std::to_string(expected) + ".");
  }
  return {};
}

}  // namespace commands
