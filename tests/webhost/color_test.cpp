#include "webhost/color.h"

#include <gtest/gtest.h>

#include <string>

namespace webhost {
namespace {

constexpr const char* kNoForm =
    "data did not match any color form, expected a hex string such as \"#ffffff\", an array "
    "[r, g, b] or [r, g, b, a], or an object with `red`, `green`, `blue` and an optional "
    "`alpha`";

struct Accepted {
  const char* json;
  Color color;
};

TEST(ColorTest, ReadsEveryAcceptedForm) {
  const Accepted cases[] = {
      {R"("#fff")", {255, 255, 255, 255}},
      {R"("fff")", {255, 255, 255, 255}},
      {R"("#1aF")", {0x11, 0xaa, 0xff, 255}},
      {R"("#abcdef")", {0xab, 0xcd, 0xef, 255}},
      {R"("ABCDEF")", {0xab, 0xcd, 0xef, 255}},
      {R"("#12345678")", {0x12, 0x34, 0x56, 0x78}},
      {R"("#00000000")", {0, 0, 0, 0}},
      {"[1, 2, 3]", {1, 2, 3, 255}},
      {"[1, 2, 3, 4]", {1, 2, 3, 4}},
      {"[0, 0, 0, 0]", {0, 0, 0, 0}},
      {"[255, 255, 255, 255]", {255, 255, 255, 255}},
      {R"({"red": 1, "green": 2, "blue": 3})", {1, 2, 3, 255}},
      {R"({"alpha": 0, "blue": 3, "green": 2, "red": 1})", {1, 2, 3, 0}},
      {R"({"red": 1, "green": 2, "blue": 3, "note": "ignored"})", {1, 2, 3, 255}},
      // alpha is optional: null leaves it out like an absent key, where it was once refused
      {R"({"red": 1, "green": 2, "blue": 3, "alpha": null})", {1, 2, 3, 255}},
  };
  for (const auto& [json, color] : cases) {
    auto read = read_color(base::Json::parse(json));
    ASSERT_TRUE(read.ok()) << json << ": " << read.message();
    EXPECT_EQ(*read, color) << json;
  }
}

struct Refused {
  const char* json;
  std::string error;
};

TEST(ColorTest, RefusesOtherFormsWithTheirTexts) {
  const std::string length(kHexColorLengthError);
  const Refused cases[] = {
      // hex text: only 3, 6 or 8 digits after one optional "#"
      {R"("#12345")", length},
      {R"("")", length},
      {R"("#")", length},
      {R"("##fff")", length},
      {R"("#1234567890")", length},
      {R"("#ggg")", "Invalid hex color `ggg`, the digits must be 0-9, a-f or A-F"},
      {R"("12345z")", "Invalid hex color `12345z`, the digits must be 0-9, a-f or A-F"},
      {R"("+1-")", "Invalid hex color `+1-`, the digits must be 0-9, a-f or A-F"},
      // arrays: three or four integers 0 to 255
      {"[1, 2]", kNoForm},
      {"[1, 2, 3, 4, 5]", kNoForm},
      {"[256, 0, 0]", kNoForm},
      {"[-1, 0, 0]", kNoForm},
      {"[1.5, 2, 3]", kNoForm},
      {"[1.0, 2, 3]", kNoForm},
      {R"(["1", 2, 3])", kNoForm},
      {"[]", kNoForm},
      // objects: red, green and blue required, each a byte
      {R"({"red": 1, "green": 2})", "missing field `blue`"},
      {"{}", "missing field `red`"},
      {R"({"red": 300, "green": 2, "blue": 3})", "invalid value: integer `300`, expected u8"},
      {R"({"red": 1, "green": -2, "blue": 3})", "invalid value: integer `-2`, expected u8"},
      {R"({"red": 1, "green": 2, "blue": "3"})", "invalid type: string \"3\", expected u8"},
      {R"({"red": null, "green": 2, "blue": 3})", "invalid type: null, expected u8"},
      // nothing else
      {"null", kNoForm},
      {"true", kNoForm},
      {"16777215", kNoForm},
  };
  for (const auto& [json, error] : cases) {
    auto read = read_color(base::Json::parse(json));
    ASSERT_FALSE(read.ok()) << json;
    EXPECT_EQ(read.message(), error) << json;
  }
}

}  // namespace
}  // namespace webhost
