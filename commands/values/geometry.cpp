#include "commands/values/geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "webhost/json_decode.h"

namespace commands {

namespace {

using webhost::decode_f64;
using webhost::decode_i32;
using webhost::decode_u32;

constexpr std::array<std::string_view, 2> kUnitNames = {"Logical", "Physical"};
constexpr std::string_view kExpectUnit = "an object with one key, `Logical` or `Physical`";
constexpr std::string_view kExpectLimits =
    "an object with `minWidth`, `minHeight`, `maxWidth` and `maxHeight`";
constexpr std::array<std::string_view, 4> kLimitKeys = {"minWidth", "minHeight", "maxWidth",
                                                        "maxHeight"};

using NumberReader = base::Result<double> (*)(const base::Json&);

template <auto Decode>
base::Result<double> as_double(const base::Json& value) {
  auto number = Decode(value);
  if (!number) return number.error();
  return static_cast<double>(*number);
}

// The unit of {"Logical": inner} or {"Physical": inner}, and the inner value.
struct Tagged {
  PixelUnit unit;
  const base::Json* inner;
};

base::Result<Tagged> read_unit(const base::Json& value) {
  if (!value.is_object() || value.empty()) return webhost::invalid_type(value, kExpectUnit);
  if (value.size() != 1) return webhost::invalid_length(value.size(), kExpectUnit);
  const std::string& key = value.begin().key();
  for (std::size_t i = 0; i < kUnitNames.size(); ++i) {
    if (key == kUnitNames[i]) return Tagged{static_cast<PixelUnit>(i), &value.begin().value()};
  }
  return webhost::unknown_variant(key, webhost::backtick_list(kUnitNames));
}

// Two numbers as {"<first>": a, "<second>": b} or [a, b].
base::Result<std::array<double, 2>> read_pair(const base::Json& value,
                                              std::array<std::string_view, 2> keys,
                                              NumberReader read) {
  const std::string expected = "an object with `" + std::string(keys[0]) + "` and `" +
                               std::string(keys[1]) + "` or an array [" + std::string(keys[0]) +
                               ", " + std::string(keys[1]) + "]";
  if (value.is_array() && value.size() != 2) return webhost::invalid_length(value.size(), expected);
  if (!value.is_array() && !value.is_object()) return webhost::invalid_type(value, expected);
  std::array<double, 2> pair{};
  for (std::size_t i = 0; i < 2; ++i) {
    auto member =
        value.is_array() ? value.begin() + static_cast<std::ptrdiff_t>(i) : value.find(keys[i]);
    if (member == value.end()) return webhost::missing_field(keys[i]);
    auto number = read(*member);
    if (!number) return number.error();
    pair[i] = *number;
  }
  return pair;
}

// Reads a tagged pair whose physical numbers are read by `physical_reader`.
base::Result<std::pair<PixelUnit, std::array<double, 2>>> read_tagged_pair(
    const base::Json& value, std::array<std::string_view, 2> keys, NumberReader physical_reader) {
  auto tagged = read_unit(value);
  if (!tagged) return tagged.error();
  const NumberReader read = tagged->unit == PixelUnit::Logical ? &decode_f64 : physical_reader;
  auto pair = read_pair(*tagged->inner, keys, read);
  if (!pair) return pair.error();
  return std::pair{tagged->unit, *pair};
}

double scaled(PixelUnit unit, double value, double scale) {
  return unit == PixelUnit::Logical ? std::round(value * scale) : value;
}

template <class Int>
Int clamped(double value) {
  return static_cast<Int>(std::clamp(value, static_cast<double>(std::numeric_limits<Int>::min()),
                                     static_cast<double>(std::numeric_limits<Int>::max())));
}

}  // namespace

base::Result<SizeValue> read_size_value(const base::Json& value) {
  auto read = read_tagged_pair(value, {"width", "height"}, &as_double<&decode_u32>);
  if (!read) return read.error();
  return SizeValue{read->first, read->second[0], read->second[1]};
}

base::Result<PositionValue> read_position_value(const base::Json& value) {
  auto read = read_tagged_pair(value, {"x", "y"}, &as_double<&decode_i32>);
  if (!read) return read.error();
  return PositionValue{read->first, read->second[0], read->second[1]};
}

base::Result<PixelValue> read_pixel_value(const base::Json& value) {
  auto tagged = read_unit(value);
  if (!tagged) return tagged.error();
  auto number = tagged->unit == PixelUnit::Logical ? decode_f64(*tagged->inner)
                                                   : as_double<&decode_i32>(*tagged->inner);
  if (!number) return number.error();
  return PixelValue{tagged->unit, *number};
}

base::Result<SizeLimitsValue> read_size_limits(const base::Json& value) {
  if (!value.is_object()) return webhost::invalid_type(value, kExpectLimits);
  SizeLimitsValue limits;
  std::array<std::optional<PixelValue>*, 4> sides = {&limits.min_width, &limits.min_height,
                                                     &limits.max_width, &limits.max_height};
  for (std::size_t i = 0; i < kLimitKeys.size(); ++i) {
    auto member = value.find(kLimitKeys[i]);
    if (member == value.end() || member->is_null()) continue;
    auto pixels = read_pixel_value(*member);
    if (!pixels) return pixels.error();
    *sides[i] = *pixels;
  }
  return limits;
}

webhost::PhysicalSize physical(const SizeValue& size, double scale) {
  return {clamped<std::uint32_t>(scaled(size.unit, size.width, scale)),
          clamped<std::uint32_t>(scaled(size.unit, size.height, scale))};
}

webhost::PhysicalPosition physical(const PositionValue& position, double scale) {
  return {clamped<std::int32_t>(scaled(position.unit, position.x, scale)),
          clamped<std::int32_t>(scaled(position.unit, position.y, scale))};
}

std::uint32_t physical_length(const PixelValue& pixels, double scale) {
  return clamped<std::uint32_t>(scaled(pixels.unit, pixels.value, scale));
}

webhost::SizeConstraints physical(const SizeLimitsValue& limits, double scale) {
  const auto side = [scale](const std::optional<PixelValue>& pixels) {
    return pixels ? std::optional(physical_length(*pixels, scale)) : std::nullopt;
  };
  return {side(limits.min_width), side(limits.min_height), side(limits.max_width),
          side(limits.max_height)};
}

base::Json size_json(const webhost::PhysicalSize& size) {
  return {{"width", size.width}, {"height", size.height}};
}

base::Json position_json(const webhost::PhysicalPosition& position) {
  return {{"x", position.x}, {"y", position.y}};
}

}  // namespace commands
