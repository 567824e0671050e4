/*
 * Checks the JSON reader's member order, value kinds, repeated keys, depth limit and error
 * positions, and the writer's handling of invalid UTF-8. Most tests turn a parse into one text,
 * either the compact dump or the error, and compare that with a table. Objects come in small and
 * large sizes because the reader looks keys up differently in each, and both ways must give the
 * same result.
 */
#include "base/json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/percent_encode.h"

namespace base {
namespace {

using ::testing::StartsWith;

// What a parse gives, in one comparable text: the value written compactly, or the error.
std::string outcome(const std::string& text, JsonParseOptions options = {}) {
  auto value = parse_json(text, options);
  return value ? value->dump() : "error: " + value.message();
}

// Walks the members in stored order, so a key kept twice is listed twice.
std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

// {"k0":0,"k1":1,...} with the keys in the given order.
std::string object_with_keys(const std::vector<std::string>& keys) {
  std::string text = "{";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Each value is the key's position in the list, so after a repeat the value tells which
    // occurrence was kept.
    text += (i ? ",\"" : "\"") + keys[i] + "\":" + std::to_string(i);
  }
  return text + "}";
}

// The innermost array is empty, so the nesting depth equals the number of opening brackets: 2
// gives "[[]]".
std::string nested(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(ParseJson, MembersKeepTheOrderWritten) {
  // Small objects are searched in order, large ones through an index: both keep the order.
  for (const std::size_t count : {3u, 17u, 2000u}) {
    std::vector<std::string> keys;
    // 7919 is prime and divides none of the counts, so the products modulo `count` reach every
    // number once: the keys are distinct but not sorted. For a count of 3 they come out as key1,
    // key2, key0.
    for (std::size_t i = count; i-- > 0;) keys.push_back("key" + std::to_string(i * 7919 % count));
    auto value = parse_json(object_with_keys(keys));
    ASSERT_TRUE(value) << value.message();
    EXPECT_EQ(keys_of(*value), keys) << count << " keys";
  }
  EXPECT_EQ(outcome(R"({"z":[{"b":1,"a":2},{}],"y":{"d":null,"c":[]},"x":"s"})"),
            R"({"z":[{"b":1,"a":2},{}],"y":{"d":null,"c":[]},"x":"s"})");
}

TEST(ParseJson, ReadsEveryKindOfValue) {
  const char* const texts[] = {
      "null", "true",    "false",
      "0",    "-12",     "18446744073709551615",
      "1.5",  "-2.5e-3", R"("t\u00e9xt \"q\" \\ \n")",
      "[]",   "{}",      R"([1,"a",{"b":[null]}])",
  };
  for (const char* text : texts) {
    auto value = parse_json(text);
    ASSERT_TRUE(value) << text << ": " << value.message();
    // `Json::parse` is the reference here, so the two readers must agree on the value as well as
    // accept the same text.
    EXPECT_EQ(*value, Json::parse(text)) << text;
  }
  // This is 2^64 - 1, which fits an unsigned 64-bit integer but no signed one. Reading it as
  // floating point would lose digits.
  EXPECT_TRUE(parse_json("18446744073709551615")->is_number_unsigned());
  EXPECT_TRUE(parse_json("-12")->is_number_integer());
  EXPECT_TRUE(parse_json("1.5")->is_number_float());
  EXPECT_EQ(outcome(" \n\t[1 , 2]\r\n"), "[1,2]");
}

TEST(ParseJson, RepeatedKeysFollowTheRule) {
  using enum DuplicateKeys;
  std::vector<std::string> many;
  many.reserve(40);
  for (int i = 0; i < 40; ++i) many.push_back("k" + std::to_string(i));
  std::vector<std::string> many_repeated = many;
  many_repeated.push_back("k5");
  // Forty distinct keys hold 0 to 39, then a second "k5" holds 40.
  const std::string large = object_with_keys(many_repeated);

  struct Case {
    const char* why;
    std::string text;
    DuplicateKeys rule;
    std::string expected;
  };
  const Case cases[] = {
      {"the later value takes the earlier one's place", R"({"a":1,"b":2,"a":3})", LastWins,
       R"({"a":3,"b":2})"},
      {"refusal names the key", R"({"a":1,"b":2,"a":3})", Refuse, "error: duplicate key `a`"},
      {"every member stays", R"({"a":1,"b":2,"a":3})", KeepAll, R"({"a":1,"b":2,"a":3})"},
      {"a container replaced by a later value", R"({"a":{"b":[1,{"a":2}]},"a":0})", LastWins,
       R"({"a":0})"},
      {"a value replaced by a later container", R"({"a":0,"b":1,"a":{"a":[{"a":2}]}})", LastWins,
       R"({"a":{"a":[{"a":2}]},"b":1})"},
      {"a repeat inside a nested object", R"({"o":[{"x":1,"x":2}]})", Refuse,
       "error: duplicate key `x`"},
      {"the same key in two objects is no repeat", R"({"a":{"a":1},"b":{"a":2}})", Refuse,
       R"({"a":{"a":1},"b":{"a":2}})"},
      {"a repeat found through the index of a large object", large, Refuse,
       "error: duplicate key `k5`"},
      {"the repeat comes before the syntax error", R"({"a":1,"a":2,])", Refuse,
       "error: duplicate key `a`"},
  };
  for (const auto& [why, text, rule, expected] : cases) {
    EXPECT_EQ(outcome(text, {.duplicate_keys = rule}), expected) << why;
  }

  // A repeat in a large object replaces the value in its first place, through the index.
  auto value = parse_json(large);
  ASSERT_TRUE(value) << value.message();
  EXPECT_EQ(keys_of(*value), many);
  // The repeat stands at position 40, so 40 here means the later value won, while the key list
  // above shows it stayed in the sixth place.
  EXPECT_EQ((*value)["k5"], 40);
  EXPECT_EQ(keys_of(*parse_json(large, {.duplicate_keys = KeepAll})), many_repeated);
}

TEST(ParseJson, RefusesNestingDeeperThanTheLimit) {
  struct Case {
    const char* why;
    std::string text;
    int max_depth;
    std::string expected;
  };
  // The refusal points at the bracket that opens the level too many. With a limit of 128, that is
  // column 129 when the brackets start the text. On the second line of the next case it is column
  // 128, since the "{" on the first line already took one level. In the object case the third "{"
  // is the eleventh character.
  const Case cases[] = {
      {"the default limit itself is fine", nested(kMaxJsonDepth), kMaxJsonDepth,
       nested(kMaxJsonDepth)},
      {"one level more is refused at its bracket", nested(kMaxJsonDepth + 1), kMaxJsonDepth,
       "error: JSON nested deeper than 128 levels at line 1, column 129"},
      {"lines and columns count from the last line break", "{\"a\":\n" + nested(200), kMaxJsonDepth,
       "error: JSON nested deeper than 128 levels at line 2, column 128"},
      {"objects count as levels", R"({"a":{"b":{}}})", 2,
       "error: JSON nested deeper than 2 levels at line 1, column 11"},
      {"brackets inside strings, escaped quotes included, are text",
       "[\"\\\"" + std::string(200, '[') + "\\\\\"]", 1,
       "[\"\\\"" + std::string(200, '[') + "\\\\\"]"},
      {"a syntax error before the deep part comes first", "[x" + nested(200), kMaxJsonDepth,
       "error: parse error at line 1, column 2: syntax error while parsing value - invalid "
       "literal; last read: '[x'"},
      {"no containers at all", "[1]", 0,
       "error: JSON nested deeper than 0 levels at line 1, column 1"},
  };
  for (const auto& [why, text, max_depth, expected] : cases) {
    EXPECT_EQ(outcome(text, {.max_depth = max_depth}), expected) << why;
  }
}

TEST(ParseJson, SyntaxErrorsNameLineAndColumn) {
  struct Case {
    std::string text;
    std::string starts;
  };
  // Lines and columns count from 1, and the column is where the reader could not go on. In "nope"
  // that is the "o" in column 13, because "n" could still begin "null". The lone surrogate escape
  // is refused at the closing quote in column 9, where its second half would have to start.
  const Case cases[] = {
      {"", "parse error at line 1, column 1: "},
      {"{\n  \"label\": nope\n}", "parse error at line 2, column 13: "},
      {"{} {}", "parse error at line 1, column 4: "},
      {R"({"a": 1,})", "parse error at line 1, column 9: "},
      {"{'a': 1}", "parse error at line 1, column 2: "},
      {R"(["\ud800"])", "parse error at line 1, column 9: "},
      {"[\"\xFF\"]", "parse error at line 1, column 3: "},
  };
  for (const auto& [text, starts] : cases) {
    auto value = parse_json(text);
    ASSERT_FALSE(value) << text;
    EXPECT_THAT(value.message(), StartsWith(starts)) << text;
    // Replacing invalid bytes leaves a text unchanged only if it had none, so equality shows that
    // the message is valid. It matters for the \xFF input, as a message can quote what was last
    // read.
    EXPECT_EQ(replace_invalid_utf8(value.message()), value.message()) << "must be UTF-8";
  }
}

TEST(JsonText, ReplacesInvalidUtf8InsteadOfThrowing) {
  // U+FFFD as UTF-8.
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    Json value;
    std::string text;
    const char* why;
  };
  // How many marks appear depends on the bytes. E2 82 is the valid start of a three-byte
  // character, so the pair becomes one mark. C0 can start no valid character and AF cannot stand
  // alone, so that pair becomes two.
  const Case cases[] = {
      {std::string("a\xff"), "\"a" + r + "\"", "a byte that starts nothing"},
      {std::string("/tmp/caf\xe9"), "\"/tmp/caf" + r + "\"", "a Latin-1 path from the system"},
      {std::string("\xe2\x82"), "\"" + r + "\"", "a sequence cut short at the end"},
      {std::string("\xc0\xaf!"), "\"" + r + r + "!\"", "an overlong form, one per byte"},
      {Json{{"path", std::string("x\xfey")}}, "{\"path\":\"x" + r + "y\"}", "nested in an object"},
      {Json{{std::string("k\x80"), 1}}, "{\"k" + r + "\":1}", "in a key"},
      {Json::array({std::string("\xff"), "ok"}), "[\"" + r + "\",\"ok\"]", "in an array"},
      {Json("caf\xc3\xa9 \xf0\x9f\x99\x82"), "\"caf\xc3\xa9 \xf0\x9f\x99\x82\"",
       "valid text is kept"},
  };
  for (const auto& c : cases) {
    std::string text;
    // The assignment sits inside the check so that a throw is reported with its case and the loop
    // goes on; `text` then stays empty.
    EXPECT_NO_THROW(text = json_text(c.value)) << c.why;
    EXPECT_EQ(text, c.text) << c.why;
  }
}

}  // namespace
}  // namespace base
