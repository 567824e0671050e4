#pragma once
// A colour as windows and web views take it: four bytes red, green, blue, alpha.

#include <cstdint>
#include <string_view>

#include "base/json.h"
#include "base/result.h"

namespace webhost {

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
  bool operator==(const Color&) const = default;
};

// Error of a hex text whose digit count is not 3, 6 or 8.
inline constexpr std::string_view kHexColorLengthError =
    "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or "
    "#ffffffff";

// Reads a colour given in one of these forms, tried in this order:
//   "#rgb", "#rrggbb", "#rrggbbaa" (the "#" optional, digits in any letter case);
//   [r, g, b] or [r, g, b, a] with integers 0 to 255;
//   {"red": r, "green": g, "blue": b, "alpha": a} with `alpha` optional (absent or null).
// Alpha defaults to 255. Other keys of the object form are ignored.
base::Result<Color> read_color(const base::Json& value);

}  // namespace webhost
