/*
 * Turns a JSON value into four colour bytes, choosing a reader by the value's JSON type. Text is
 * widened to eight hex digits and decoded in pairs; arrays and objects overwrite a byte array
 * preset to opaque black. Errors from hex text and objects reach the caller as they are, while a
 * bad array yields only the general message listing the accepted forms.
 */
#include "webhost/color.h"

#include <array>
#include <optional>
#include <string>

#include "base/ascii.h"
#include "webhost/json_decode.h"

namespace webhost {

namespace {

constexpr std::string_view kNoColorForm =
    "data did not match any color form, expected a hex string such as \"#ffffff\", an "
    "array [r, g, b] or [r, g, b, a], or an object with `red`, `green`, `blue` and an "
    "optional `alpha`";

// The object form's keys, in the order of Color's members.
constexpr std::array<std::string_view, 4> kComponentKeys = {"red", "green", "blue", "alpha"};

// Spells out the short forms: "rgb" becomes "rrggbbff", "rrggbb" becomes "rrggbbff".
std::string expand_hex(std::string_view digits) {
  if (digits.size() == 8) return std::string(digits);
  std::string full;
  if (digits.size() == 3) {
    for (char c : digits) full.append(2, c);
  } else {
    full = digits;
  }
  return full + "ff";
}

base::Result<Color> read_hex_color(std::string_view text) {
  // Only one "#" is removed, so "##fff" still has four characters and fails the length check.
  if (text.starts_with('#')) text.remove_prefix(1);
  if (text.size() != 3 && text.size() != 6 && text.size() != 8) {
    return base::fail(std::string(kHexColorLengthError));
  }
  // The length check above guarantees eight digits here, which keeps the indexes 2 * i and 2 * i +
  // 1 in range: "#1af" becomes "11aaffff".
  const std::string digits = expand_hex(text);
  std::array<std::uint8_t, 4> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = base::ascii::hex_value(static_cast<unsigned char>(digits[2 * i]));
    const int low = base::ascii::hex_value(static_cast<unsigned char>(digits[2 * i + 1]));
    if (high < 0 || low < 0) {
      return base::fail("Invalid hex color `" + std::string(text) +
                        "`, the digits must be 0-9, a-f or A-F");
    }
    // The first digit is the upper half of the byte: "af" gives 10 * 16 + 15 = 175.
    bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return Color{bytes[0], bytes[1], bytes[2], bytes[3]};
}

std::optional<Color> read_array_color(const base::Json& array) {
  if (array.size() != 3 && array.size() != 4) return std::nullopt;
  // The preset 255 stays as alpha when the array has only three elements.
  std::array<std::uint8_t, 4> bytes = {0, 0, 0, 255};
  for (std::size_t i = 0; i < array.size(); ++i) {
    auto byte = decode_u8(array[i]);
    if (!byte) return std::nullopt;
    bytes[i] = *byte;
  }
  return Color{bytes[0], bytes[1], bytes[2], bytes[3]};
}

base::Result<Color> read_object_color(const base::Json& object) {
  std::array<std::uint8_t, 4> bytes = {0, 0, 0, 255};
  for (std::size_t i = 0; i < kComponentKeys.size(); ++i) {
    const bool optional = kComponentKeys[i] == "alpha";
    auto member = object.find(kComponentKeys[i]);
    // An optional component given as null is left out.
    if (member == object.end() || (optional && member->is_null())) {
      if (optional) continue;
      return missing_field(kComponentKeys[i]);
    }
    // A null red, green or blue gets this far and is decoded like any other value; only a null
    // alpha is skipped.
    auto byte = decode_u8(*member);
    if (!byte) return byte.error();
    bytes[i] = *byte;
  }
  return Color{bytes[0], bytes[1], bytes[2], bytes[3]};
}

}  // namespace

base::Result<Color> read_color(const base::Json& value) {
  if (value.is_string()) return read_hex_color(value.get_ref<const std::string&>());
  if (value.is_object()) return read_object_color(value);
  if (value.is_array()) {
    if (auto color = read_array_color(value)) return *color;
  }
  return base::fail(std::string(kNoColorForm));
}

}  // namespace webhost
