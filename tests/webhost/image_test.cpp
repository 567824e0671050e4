// Included first: the header compiles on its own.
#include "webhost/image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace webhost {
namespace {

// The backends turn only a valid image into a system image: a wrong length would read past the
// pixels or leave some unset.
TEST(RgbaImage, IsValidOnlyWithFourBytesForEachPixelOfANonEmptySize) {
  struct Case {
    uint32_t width;
    uint32_t height;
    std::size_t bytes;
    bool valid;
    const char* why;
  };
  const Case cases[] = {
      {2, 3, 24, true, "four bytes a pixel"},
      {1, 1, 4, true, "one pixel"},
      {2, 3, 23, false, "a byte short"},
      {2, 3, 25, false, "a byte over"},
      {2, 3, 6, false, "one byte a pixel"},
      {0, 3, 0, false, "no width"},
      {3, 0, 0, false, "no height"},
      {0, 0, 0, false, "nothing at all"},
      {65536, 65536, 0, false, "the byte count is not cut to 32 bits, where it is 0"},
  };
  for (const auto& c : cases) {
    const RgbaImage image{c.width, c.height, std::vector<uint8_t>(c.bytes)};
    EXPECT_EQ(image.valid(), c.valid) << c.why;
  }
}

}  // namespace
}  // namespace webhost
