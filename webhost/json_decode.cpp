/*
 * Turns JSON values into C++ scalars and byte vectors, and builds the error for each way a value
 * can be refused. Each reader tests the JSON type first and extracts only afterwards, so a value
 * of another kind ends as an error result. The integer readers share one template that tells a
 * wrong type from a number out of range, and the byte array reader runs the 8-bit reader on its
 * elements. No state is kept between calls.
 */
#include "webhost/json_decode.h"

#include <utility>

namespace webhost {

namespace {

// `name` is the type as the error shows it. For u8, 1.5 is an invalid type and 300 or -1 an
// invalid value.
template <class Int>
base::Result<Int> decode_integer(const base::Json& value, std::string_view name) {
  // True for signed and unsigned integers alike; a number held as floating point is refused even
  // when it is whole, such as 5.0.
  if (!value.is_number_integer()) return invalid_type(value, name);
  // The range is tested on the representation the value is stored in. Read as signed,
  // 18446744073709551615 would turn into -1 and pass as an i32. std::in_range compares the
  // mathematical values, so a negative number never fits an unsigned type.
  const bool in_range = value.is_number_unsigned() ? std::in_range<Int>(value.get<std::uint64_t>())
                                                   : std::in_range<Int>(value.get<std::int64_t>());
  if (!in_range) return invalid_value(value, name);
  return static_cast<Int>(value.is_number_unsigned() ? value.get<std::uint64_t>()
                                                     : value.get<std::int64_t>());
}

}  // namespace

std::string describe_json(const base::Json& value) {
  switch (value.type()) {
    case base::Json::value_t::string:
      return "string " + base::json_text(value);
    case base::Json::value_t::number_integer:
    case base::Json::value_t::number_unsigned:
      return "integer `" + base::json_text(value) + "`";
    case base::Json::value_t::number_float:
      return "floating point `" + base::json_text(value) + "`";
    case base::Json::value_t::boolean:
      return "boolean `" + base::json_text(value) + "`";
    case base::Json::value_t::array:
      return "sequence";
    case base::Json::value_t::object:
      return "map";
    case base::Json::value_t::binary:
      return "byte array";
    case base::Json::value_t::null:
    case base::Json::value_t::discarded:
      break;
  }
  return "null";
}

std::string backtick_list(std::span<const std::string_view> words) {
  std::string list;
  for (std::string_view word : words) {
    // The list is empty only before the first word, since even an empty word adds its two
    // backticks.
    if (!list.empty()) list += ", ";
    list.append("`").append(word).append("`");
  }
  return list;
}

base::Error invalid_type(const base::Json& found, std::string_view expected) {
  return base::fail("invalid type: " + describe_json(found) + ", expected " +
                    std::string(expected));
}

base::Error invalid_value(const base::Json& found, std::string_view expected) {
  return base::fail("invalid value: " + describe_json(found) + ", expected " +
                    std::string(expected));
}

base::Error invalid_length(std::size_t length, std::string_view expected) {
  return base::fail("invalid length " + std::to_string(length) + ", expected " +
                    std::string(expected));
}

base::Error unknown_field(std::string_view key, std::string_view expected) {
  return base::fail("unknown field `" + std::string(key) + "`, expected one of " +
                    std::string(expected));
}

base::Error unknown_variant(std::string_view word, std::string_view expected) {
  return base::fail("unknown variant `" + std::string(word) + "`, expected one of " +
                    std::string(expected));
}

base::Error missing_field(std::string_view key) {
  return base::fail("missing field `" + std::string(key) + "`");
}

base::Error duplicate_field(std::string_view key) {
  return base::fail("duplicate field `" + std::string(key) + "`");
}

base::Result<bool> decode_bool(const base::Json& value) {
  if (!value.is_boolean()) return invalid_type(value, "a boolean");
  return value.get<bool>();
}

base::Result<std::string> decode_string(const base::Json& value) {
  if (!value.is_string()) return invalid_type(value, "a string");
  return value.get<std::string>();
}

// Integers are converted too, and above 2^53 they may be rounded: 9007199254740993 is read as
// 9007199254740992.
base::Result<double> decode_f64(const base::Json& value) {
  if (!value.is_number()) return invalid_type(value, "f64");
  return value.get<double>();
}

base::Result<std::uint8_t> decode_u8(const base::Json& value) {
  return decode_integer<std::uint8_t>(value, "u8");
}

base::Result<std::uint32_t> decode_u32(const base::Json& value) {
  return decode_integer<std::uint32_t>(value, "u32");
}

base::Result<std::int32_t> decode_i32(const base::Json& value) {
  return decode_integer<std::int32_t>(value, "i32");
}

// The first element that is not a u8 ends the reading, and its error is passed on without the
// element's position: [1, 300] fails with the text for 300 alone. An empty array gives an empty
// vector.
base::Result<std::vector<std::uint8_t>> decode_byte_array(const base::Json& value) {
  if (!value.is_array()) return invalid_type(value, "a sequence");
  std::vector<std::uint8_t> bytes;
  bytes.reserve(value.size());
  for (const auto& element : value) {
    auto byte = decode_u8(element);
    if (!byte) return byte.error();
    bytes.push_back(*byte);
  }
  return bytes;
}

}  // namespace webhost
