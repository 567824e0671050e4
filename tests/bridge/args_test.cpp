/*
 * Checks how command arguments are read out of an Invocation and how failures are worded. Helpers
 * build a call from a JSON or bytes body; read_arg and its variants look up a key, convert the
 * value and return a result that holds the value or a message. The messages are compared in full,
 * with the prefix that names the argument and the command, so a change of wording shows up here.
 * Custom readers go through the same lookup and get the same prefix.
 */
#include "bridge/args.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bridge {
namespace {

// These calls are never answered, so the web view and the resolver's callback are null. Reading
// arguments needs the command name, for the messages, and the body.
Invocation call_with(Body body, std::string command = "set_title") {
  return Invocation{std::move(command), std::move(body), {}, {}, nullptr, Resolver(nullptr)};
}

Invocation call_with_json(const char* json) {
  return call_with(base::parse_json(json).value());
}

// The failure text, or "ok" for a success.
template <class T>
std::string error_of(const base::Result<T>& result) {
  return result ? "ok" : result.message();
}

// The four failures are a bytes body, a missing key, a value of the wrong type, and a value that
// is present but null, which the next test covers along with the key spelling.
TEST(ArgsTest, SpellsTheFourFailures) {
  const auto bytes = call_with(Bytes{1, 2, 3});
  const auto empty = call_with_json("{}");
  const auto wrong = call_with_json(R"({"value": 5})");
  EXPECT_EQ(error_of(read_arg<std::string>(bytes, "value")),
            "invalid args `value` for command `set_title`: command set_title expected a value "
            "for key value but the IPC call used a bytes payload");
  EXPECT_EQ(error_of(read_arg<std::string>(empty, "value")),
            "invalid args `value` for command `set_title`: command set_title missing required "
            "key value");
  EXPECT_EQ(error_of(read_arg<std::string>(wrong, "value")),
            "invalid args `value` for command `set_title`: invalid type: integer `5`, expected a "
            "string");
  // Optional arguments are empty when absent, but a bytes body or a wrong value still fails.
  EXPECT_EQ(read_arg<std::optional<std::string>>(empty, "value").value(), std::nullopt);
  // The optional reader is compared with the required one instead of a literal, which ties the two
  // wordings together.
  EXPECT_EQ(error_of(read_arg<std::optional<std::string>>(bytes, "value")),
            error_of(read_arg<std::string>(bytes, "value")));
  EXPECT_EQ(error_of(read_arg<std::optional<std::string>>(wrong, "value")),
            error_of(read_arg<std::string>(wrong, "value")));
}

TEST(ArgsTest, ReadsKeysAsTheyAreSent) {
  // Keys are matched letter by letter: "label" and "Label" are two arguments, and min_width does
  // not find minWidth because no case conversion takes place.
  const auto call = call_with_json(R"({"label": "main", "minWidth": 800, "Label": null})");
  EXPECT_EQ(read_arg<std::string>(call, "label").value(), "main");
  EXPECT_EQ(read_arg<std::uint32_t>(call, "minWidth").value(), 800u);
  EXPECT_EQ(error_of(read_arg<std::uint32_t>(call, "min_width")),
            "invalid args `min_width` for command `set_title`: command set_title missing "
            "required key min_width");
  // A null value is present for a required argument and empty for an optional one.
  EXPECT_EQ(error_of(read_arg<std::string>(call, "Label")),
            "invalid args `Label` for command `set_title`: invalid type: null, expected a string");
  EXPECT_EQ(read_arg<std::optional<std::string>>(call, "Label").value(), std::nullopt);
  EXPECT_EQ(read_arg<std::optional<std::string>>(call, "label").value(), "main");
}

TEST(ArgsTest, ABodyThatIsNotAnObjectHasNoKeys) {
  // The string "value" is in the list because it equals the key asked for; it must still count as
  // a body without keys.
  for (const char* json : {"[1, 2]", "null", "\"value\"", "3"}) {
    const auto call = call_with_json(json);
    EXPECT_EQ(error_of(read_arg<base::Json>(call, "value")),
              "invalid args `value` for command `set_title`: command set_title missing required "
              "key value")
        << json;
    EXPECT_EQ(read_arg<std::optional<bool>>(call, "value").value(), std::nullopt) << json;
  }
}

// The function pointer lets one table hold a different target type in each row.
struct ScalarCase {
  const char* value;
  std::string (*read)(const Invocation&);
  const char* expected;  // the value read back as JSON, or the failure after the prefix
};

// Turns either outcome into text. The first ": " in a failure ends the prefix that names the
// argument and the command, and adding 2 skips it. The reader's own text, such as "invalid type:
// null", keeps its later colon because find stops at the first one.
template <class T>
std::string read_back(const Invocation& call) {
  auto read = read_arg<T>(call, "v");
  if (!read) return read.message().substr(read.message().find(": ") + 2);
  return base::Json(read.value()).dump();
}

TEST(ArgsTest, ConvertsScalarsWithTheReadersWording) {
  // An integer outside the range is an invalid value, while a value of another kind is an invalid
  // type. So 256 and 1.5 fail for u8 in different words, and 1.0 is refused for u32 although it is
  // whole. The other way round, the integer 2 is accepted as a double and prints as 2.0. The
  // limits are tried on both sides, as with 255 and 256.
  const ScalarCase cases[] = {
      {"true", read_back<bool>, "true"},
      {"\"true\"", read_back<bool>, R"(invalid type: string "true", expected a boolean)"},
      {"0", read_back<bool>, "invalid type: integer `0`, expected a boolean"},
      {"\"a\\\"b\"", read_back<std::string>, R"("a\"b")"},
      {"[]", read_back<std::string>, "invalid type: sequence, expected a string"},
      {"{}", read_back<std::string>, "invalid type: map, expected a string"},
      {"2", read_back<double>, "2.0"},
      {"-0.5", read_back<double>, "-0.5"},
      {"\"2\"", read_back<double>, R"(invalid type: string "2", expected f64)"},
      {"255", read_back<std::uint8_t>, "255"},
      {"256", read_back<std::uint8_t>, "invalid value: integer `256`, expected u8"},
      {"-1", read_back<std::uint8_t>, "invalid value: integer `-1`, expected u8"},
      {"1.5", read_back<std::uint8_t>, "invalid type: floating point `1.5`, expected u8"},
      {"1.0", read_back<std::uint32_t>, "invalid type: floating point `1.0`, expected u32"},
      {"65536", read_back<std::uint16_t>, "invalid value: integer `65536`, expected u16"},
      {"4294967295", read_back<std::uint32_t>, "4294967295"},
      {"4294967296", read_back<std::uint32_t>, "invalid value: integer `4294967296`, expected u32"},
      {"18446744073709551615", read_back<std::uint64_t>, "18446744073709551615"},
      {"-129", read_back<std::int8_t>, "invalid value: integer `-129`, expected i8"},
      {"-2147483648", read_back<std::int32_t>, "-2147483648"},
      {"2147483648", read_back<std::int32_t>, "invalid value: integer `2147483648`, expected i32"},
      {"9223372036854775808", read_back<std::int64_t>,
       "invalid value: integer `9223372036854775808`, expected i64"},
      {"-9223372036854775808", read_back<std::int64_t>, "-9223372036854775808"},
      {"null", read_back<std::int64_t>, "invalid type: null, expected i64"},
      {"{\"a\": [1]}", read_back<base::Json>, R"({"a":[1]})"},
      {"null", read_back<base::Json>, "null"},
  };
  for (const auto& c : cases) {
    // The value is pasted in as raw JSON, which is why the string cases above carry their own
    // quotes.
    const auto call = call_with_json((std::string(R"({"v": )") + c.value + "}").c_str());
    EXPECT_EQ(c.read(call), c.expected) << c.value;
  }
}

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// A missing member is passed to decode_u32 as null, so this reader has no message of its own for
// it. Width is read first, and its error hides one in height. Errors go back without a prefix, as
// read_arg_with adds that.
base::Result<Size> read_size(const base::Json& value) {
  if (!value.is_object()) return webhost::invalid_type(value, "struct Size");
  auto width = webhost::decode_u32(value.value("width", base::Json()));
  if (!width) return width.error();
  auto height = webhost::decode_u32(value.value("height", base::Json()));
  if (!height) return height.error();
  return Size{*width, *height};
}

TEST(ArgsTest, CustomReadersShareTheWrapping) {
  const auto call = call_with_json(R"({"size": {"width": 3, "height": 4}, "bad": [1]})");
  const auto size = read_arg_with(call, "size", read_size);
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(size->width, 3u);
  EXPECT_EQ(size->height, 4u);
  EXPECT_EQ(error_of(read_arg_with(call, "bad", read_size)),
            "invalid args `bad` for command `set_title`: invalid type: sequence, expected struct "
            "Size");
  EXPECT_EQ(error_of(read_arg_with(call, "absent", read_size)),
            "invalid args `absent` for command `set_title`: command set_title missing required "
            "key absent");
  // There are two layers here: the result is a success, and the optional inside it is empty
  // because the key is absent.
  EXPECT_FALSE(read_optional_arg_with(call, "absent", read_size).value().has_value());
  EXPECT_EQ(read_optional_arg_with(call, "size", read_size).value()->height, 4u);
  EXPECT_EQ(error_of(read_optional_arg_with(call, "bad", read_size)),
            error_of(read_arg_with(call, "bad", read_size)));
  // Any callable will do.
  const auto doubled = read_arg_with(call, "size", [](const base::Json& value) {
    return base::Result<int>(2 * value["width"].get<int>());
  });
  EXPECT_EQ(doubled.value(), 6);
}

// No key is looked up: both kinds of body come back whole, bytes as bytes and JSON as the parsed
// value.
TEST(ArgsTest, ACommandCanTakeTheRawBody) {
  auto bytes = call_with(Bytes{7, 8});
  EXPECT_EQ(take_raw_body(bytes), Body(Bytes{7, 8}));
  auto json = call_with_json(R"({"a": 1})");
  EXPECT_EQ(take_raw_body(json), Body(base::parse_json(R"({"a": 1})").value()));
}

}  // namespace
}  // namespace bridge
