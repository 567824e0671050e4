#pragma once
// Reading a command's arguments from its call body. A command reads each argument it
// declares by the key the page sends it under:
//
//   auto title = read_arg<std::string>(call, "value");
//   auto label = read_arg<std::optional<std::string>>(call, "label");
//   auto size = read_arg_with(call, "size", read_size);  // base::Result<Size> (const Json&)
//
// A failure is the text the page receives, for example
//   invalid args `value` for command `set_title`: invalid type: integer `5`, expected a string
// An optional argument is empty when its key is absent or null. A body of raw bytes has no
// keyed arguments; a command that takes the whole body reads it with take_raw_body.

#include <bit>
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/json.h"
#include "base/result.h"
#include "bridge/call.h"
#include "bridge/plugin.h"
#include "webhost/json_decode.h"

namespace bridge {

// "invalid args `KEY` for command `COMMAND`: " followed by `reason`.
base::Error invalid_args(std::string_view command, std::string_view key, std::string_view reason);

// The value under `key` in the call's body, or null when the body has no such key (a body that
// is not a JSON object has none). Fails when the body is raw bytes.
base::Result<const base::Json*> find_arg(const Invocation& call, std::string_view key);

// As find_arg, but an absent key fails the argument.
base::Result<const base::Json*> find_required_arg(const Invocation& call, std::string_view key);

// The call's whole body, moved out of the call, for a command whose argument is the body itself.
Body take_raw_body(Invocation& call);

// How read_arg converts a JSON value to T. Specialise it to make read_arg<T> work for a type
// of your own, or pass the reader to read_arg_with.
template <class T>
struct ArgReader;

template <>
struct ArgReader<bool> {
  static base::Result<bool> read(const base::Json& value) { return webhost::decode_bool(value); }
};

template <>
struct ArgReader<double> {
  static base::Result<double> read(const base::Json& value) { return webhost::decode_f64(value); }
};

template <>
struct ArgReader<std::string> {
  static base::Result<std::string> read(const base::Json& value) {
    return webhost::decode_string(value);
  }
};

template <>
struct ArgReader<base::Json> {
  static base::Result<base::Json> read(const base::Json& value) { return value; }
};

namespace args_detail {

// Integer type names as the JSON reader's errors spell them, by signedness and by width.
inline constexpr std::string_view kIntegerNames[2][4] = {{"u8", "u16", "u32", "u64"},
                                                         {"i8", "i16", "i32", "i64"}};

template <class Int>
constexpr std::string_view integer_name() {
  static_assert(sizeof(Int) <= 8);
  return kIntegerNames[std::is_signed_v<Int>][std::bit_width(sizeof(Int)) - 1];
}

template <class Int>
concept Integer = std::integral<Int> && !std::same_as<Int, bool>;

template <class R>
struct ResultValue;
template <class T>
struct ResultValue<base::Result<T>> {
  using type = T;
};

template <class Reader>
using ReadType = typename ResultValue<std::invoke_result_t<Reader&, const base::Json&>>::type;

template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

}  // namespace args_detail

// Integers: a JSON integer within the type's range; other numbers are of the wrong type.
template <args_detail::Integer Int>
struct ArgReader<Int> {
  static base::Result<Int> read(const base::Json& value) {
    constexpr std::string_view name = args_detail::integer_name<Int>();
    if (!value.is_number_integer()) return webhost::invalid_type(value, name);
    if (value.is_number_unsigned()) {
      const auto number = value.get<std::uint64_t>();
      if (!std::in_range<Int>(number)) return webhost::invalid_value(value, name);
      return static_cast<Int>(number);
    }
    const auto number = value.get<std::int64_t>();
    if (!std::in_range<Int>(number)) return webhost::invalid_value(value, name);
    return static_cast<Int>(number);
  }
};

// Reads the required argument `key` with `reader`, a callable from const base::Json& to
// base::Result<T>; its failure text becomes the argument's.
template <class Reader>
base::Result<args_detail::ReadType<Reader>> read_arg_with(const Invocation& call,
                                                          std::string_view key, Reader&& reader) {
  auto found = find_required_arg(call, key);
  if (!found) return found.error();
  auto value = std::invoke(reader, **found);
  if (!value) return invalid_args(call.command, key, value.message());
  return value;
}

// Reads the optional argument `key` with `reader`: empty when the key is absent or null.
template <class Reader>
base::Result<std::optional<args_detail::ReadType<Reader>>> read_optional_arg_with(
    const Invocation& call, std::string_view key, Reader&& reader) {
  using Value = args_detail::ReadType<Reader>;
  auto found = find_arg(call, key);
  if (!found) return found.error();
  if (*found == nullptr || (*found)->is_null()) return std::optional<Value>();
  auto value = std::invoke(reader, **found);
  if (!value) return invalid_args(call.command, key, value.message());
  return std::optional(std::move(value).value());
}

// Reads the argument `key` as T; std::optional<T> makes it optional.
template <class T>
base::Result<T> read_arg(const Invocation& call, std::string_view key) {
  if constexpr (args_detail::kIsOptional<T>) {
    return read_optional_arg_with(call, key, &ArgReader<typename T::value_type>::read);
  } else {
    return read_arg_with(call, key, &ArgReader<T>::read);
  }
}

}  // namespace bridge
