#pragma once
// Decoding host records from JSON values: the scalar readers and the wording of every
// decoding error. The texts reach the page unchanged inside argument errors, so each
// one is written here once, for example
//   invalid type: string "x", expected a boolean
//   invalid value: integer `300`, expected u8

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace webhost {

// What a value is, as the errors name it: string "x", integer `5`, floating point `1.5`,
// boolean `true`, null, sequence, map.
std::string describe_json(const base::Json& value);

// "`a`, `b`, `c`": the accepted words of an error text.
std::string backtick_list(std::span<const std::string_view> words);

base::Error invalid_type(const base::Json& found, std::string_view expected);
base::Error invalid_value(const base::Json& found, std::string_view expected);
base::Error invalid_length(std::size_t length, std::string_view expected);
// `expected` is a backtick_list of the accepted keys or words.
base::Error unknown_field(std::string_view key, std::string_view expected);
base::Error unknown_variant(std::string_view word, std::string_view expected);
base::Error missing_field(std::string_view key);
base::Error duplicate_field(std::string_view key);

// Scalar readers. Any JSON number is taken where a double is read; the integer readers
// take integers only and refuse values outside their type's range.
base::Result<bool> decode_bool(const base::Json& value);
base::Result<std::string> decode_string(const base::Json& value);
base::Result<double> decode_f64(const base::Json& value);
base::Result<std::uint8_t> decode_u8(const base::Json& value);
base::Result<std::uint32_t> decode_u32(const base::Json& value);
base::Result<std::int32_t> decode_i32(const base::Json& value);

// An array of integers 0 to 255, as the page sends bytes.
base::Result<std::vector<std::uint8_t>> decode_byte_array(const base::Json& value);

// Reads a text that must be one of `names`, matched exactly; the position of the name
// is the enumerator's value.
template <class Enum, std::size_t N>
base::Result<Enum> decode_name(const base::Json& value,
                               const std::array<std::string_view, N>& names) {
  if (!value.is_string()) return invalid_type(value, "a string");
  const auto& text = value.get_ref<const std::string&>();
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == text) return static_cast<Enum>(i);
  }
  return unknown_variant(text, backtick_list(names));
}

}  // namespace webhost
