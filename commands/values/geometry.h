#pragma once
// Sizes, positions and pixel counts as the page gives them to window and web view commands,
// and their conversion to physical pixels with a window's scale factor.
//
//   size       {"Logical": {"width": w, "height": h}} or {"Physical": {...}}; the inner
//              object may also be an array [w, h]
//   position   the same with `x` and `y`
//   pixel      {"Logical": n} or {"Physical": n}
//   limits     {"minWidth", "minHeight", "maxWidth", "maxHeight"}: each a pixel, null or absent
//
// Logical numbers are any JSON numbers; physical sizes are unsigned 32-bit integers and
// physical positions and pixels signed 32-bit integers, so a fraction, a negative size or a
// value out of range is refused. Failures are the texts of webhost/json_decode.h.

#include <cstdint>
#include <optional>

#include "base/json.h"
#include "base/result.h"
#include "webhost/window_state.h"

namespace commands {

enum class PixelUnit { Logical, Physical };

struct SizeValue {
  PixelUnit unit = PixelUnit::Logical;
  double width = 0;
  double height = 0;
  bool operator==(const SizeValue&) const = default;
};

struct PositionValue {
  PixelUnit unit = PixelUnit::Logical;
  double x = 0;
  double y = 0;
  bool operator==(const PositionValue&) const = default;
};

struct PixelValue {
  PixelUnit unit = PixelUnit::Logical;
  double value = 0;
  bool operator==(const PixelValue&) const = default;
};

struct SizeLimitsValue {
  std::optional<PixelValue> min_width;
  std::optional<PixelValue> min_height;
  std::optional<PixelValue> max_width;
  std::optional<PixelValue> max_height;
  bool operator==(const SizeLimitsValue&) const = default;
};

base::Result<SizeValue> read_size_value(const base::Json& value);
base::Result<PositionValue> read_position_value(const base::Json& value);
base::Result<PixelValue> read_pixel_value(const base::Json& value);
base::Result<SizeLimitsValue> read_size_limits(const base::Json& value);

// Physical pixels of a value at `scale`: logical values are multiplied and rounded, and
// sizes are kept within 0 and 2^32 - 1, positions within the signed 32-bit range.
webhost::PhysicalSize physical(const SizeValue& size, double scale);
webhost::PhysicalPosition physical(const PositionValue& position, double scale);
std::uint32_t physical_length(const PixelValue& pixels, double scale);
webhost::SizeConstraints physical(const SizeLimitsValue& limits, double scale);

// Results: {"width", "height"} and {"x", "y"} without a unit wrapper.
base::Json size_json(const webhost::PhysicalSize& size);
base::Json position_json(const webhost::PhysicalPosition& position);

}  // namespace commands
