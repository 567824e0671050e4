/*
 * Follows a call that arrives as posted text, from parsing to the script or channel that carries
 * its answer. The parsing tests start from one valid message, change a single member and compare
 * the exact error text. The delivery table then decides between channel and script by command,
 * blocked flag and kind of result. The callback tests check the script text itself, including when
 * a large JSON argument is wrapped in JSON.parse. Most expected texts are built by small helpers,
 * so an edit to a helper shifts many cases at once.
 */
#include "bridge/post_message.h"

#include "bridge/script_template.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bridge {
namespace {

using ::testing::StartsWith;

// Larger than every message here but the ones about the limit.
constexpr std::size_t kLimit = 4096;

// Built on the first call and kept for the whole run, so the returned reference stays valid. The
// parse result is dereferenced unchecked, which needs the fixed text to be a valid URL.
const base::Url& sender() {
  static const base::Url url = *base::parse_url("https://app.velmora.example/desktop?x=1");
  return url;
}

// A message as the page's invoke sends it, with `options` when given.
base::Json message(const base::Json& options = nullptr) {
  // The callback id is above 2147483647, the largest signed 32-bit value, so a parser that went
  // through a signed int would not return it intact.
  base::Json value = {{"cmd", "plugin:window|set_title"},
                      {"callback", 4000000000u},
                      {"error", 7},
                      {"payload", {{"label", "main"}, {"value", "Hi"}}},
                      {"__CORVANE_INVOKE_KEY__", "k3y"}};
  // Null leaves the member out altogether. A test that wants an explicit null has to set it
  // afterwards.
  if (!options.is_null()) value["options"] = options;
  return value;
}

std::string parse_error(const base::Json& value) {
  auto call = parse_post_message(value.dump(), sender(), kLimit);
  // A case that parses against expectation yields "parsed", which then shows up in the failed
  // comparison instead of an empty text.
  return call ? "parsed" : call.message();
}

TEST(PostMessage, ParsesACall) {
  const base::Json options = {{"headers", {{"Corvane-Channel-Id", "3"}, {"X-Two", "a\tb"}}},
                              {"customProtocolIpcBlocked", true}};
  auto call = parse_post_message(message(options).dump(), sender(), kLimit);
  ASSERT_TRUE(call) << call.message();
  EXPECT_EQ(call->record.command, "plugin:window|set_title");
  EXPECT_EQ(call->record.callback, 4000000000u);
  EXPECT_EQ(call->record.error, 7u);
  EXPECT_EQ(call->record.invoke_key, "k3y");
  EXPECT_EQ(call->record.page_url, sender());
  // Naming the alternative is part of the check: std::get throws if the body holds something other
  // than JSON.
  EXPECT_EQ(std::get<base::Json>(call->record.body), message()["payload"]);
  EXPECT_EQ(call->record.headers,
            (webhost::HeaderList{{"Corvane-Channel-Id", "3"}, {"X-Two", "a\tb"}}));
  EXPECT_TRUE(call->custom_protocol_blocked);
}

TEST(PostMessage, OptionsDefaultToNoHeadersAndTheProtocolNotBlocked) {
  auto with_null_options = message();
  with_null_options["options"] = nullptr;
  // Options that are absent, null or an empty object must all give the same defaults.
  for (const auto& value : {message(), with_null_options, message(base::Json::object())}) {
    const std::string text = value.dump();
    auto call = parse_post_message(text, sender(), kLimit);
    ASSERT_TRUE(call) << text << ": " << call.message();
    EXPECT_TRUE(call->record.headers.empty());
    EXPECT_FALSE(call->custom_protocol_blocked);
  }
}

TEST(PostMessage, RawBytesStayAJsonArray) {
  auto value = message();
  value["payload"] = {0, 128, 255};
  auto call = parse_post_message(value.dump(), sender(), kLimit);
  ASSERT_TRUE(call) << call.message();
  // Compares the whole body, so the kind it holds counts as well as the numbers: a byte buffer
  // with the same three values would not be equal.
  EXPECT_EQ(call->record.body, Body(base::Json::parse("[0,128,255]")));
}

TEST(PostMessage, MalformedMessages) {
  struct Case {
    std::string key;   // of the member to change; "options." for a member of the options
    base::Json value;  // a discarded value removes the member
    std::string expected;
  };
  // Marks a member for removal. Null cannot serve for this, as it is itself a value under test in
  // the last row.
  const base::Json removed = base::Json(base::Json::value_t::discarded);
  // 4294967296 is 2^32, one more than a u32 can hold. Whole numbers out of range are reported as
  // an invalid value, while a fraction or a string is an invalid type.
  const Case cases[] = {
      {"cmd", removed, "missing field `cmd`"},
      {"cmd", 5, "field `cmd`: invalid type: integer `5`, expected a string"},
      {"callback", removed, "missing field `callback`"},
      {"callback", 4294967296u,
       "field `callback`: invalid value: integer `4294967296`, expected u32"},
      {"callback", -1, "field `callback`: invalid value: integer `-1`, expected u32"},
      {"callback", 1.5, "field `callback`: invalid type: floating point `1.5`, expected u32"},
      {"callback", "1", "field `callback`: invalid type: string \"1\", expected u32"},
      {"error", removed, "missing field `error`"},
      {"error", 4294967296u, "field `error`: invalid value: integer `4294967296`, expected u32"},
      {"payload", removed, "missing field `payload`"},
      {"options", "x", "field `options`: invalid type: string \"x\", expected a map"},
      {"options.headers",
       {1, 2},
       "field `options.headers`: invalid type: sequence, expected a map"},
      {"options.headers",
       {{"X-A", 1}},
       "field `options.headers`: invalid type: integer `1`, expected a string"},
      {"options.customProtocolIpcBlocked", "yes",
       "field `options.customProtocolIpcBlocked`: invalid type: string \"yes\", expected a "
       "boolean"},
      {"__CORVANE_INVOKE_KEY__", removed, "missing field `__CORVANE_INVOKE_KEY__`"},
      {"__CORVANE_INVOKE_KEY__", nullptr,
       "field `__CORVANE_INVOKE_KEY__`: invalid type: null, expected a string"},
  };
  for (const auto& [key, value, expected] : cases) {
    // Starts with an empty options object so that the "options." rows have an object to put their
    // member in.
    auto changed = message(base::Json::object());
    // Must be a reference, as the edit below has to reach the message. The bare key "options"
    // lacks the dot, so it replaces the whole member at the top level.
    auto& object = key.starts_with("options.") ? changed["options"] : changed;
    // 8 is the length of "options.", so "options.headers" becomes "headers".
    const std::string member = key.starts_with("options.") ? key.substr(8) : key;
    if (value.is_discarded()) {
      object.erase(member);
    } else {
      object[member] = value;
    }
    EXPECT_EQ(parse_error(changed), expected) << key;
  }
}

TEST(PostMessage, TextThatIsNotAMessageObject) {
  EXPECT_EQ(parse_post_message("[1]", sender(), kLimit).message(),
            "invalid type: sequence, expected a map");
  // The text has 7 characters, so the parser meets the end of input at column 8. Only the start is
  // compared, which leaves the rest of the parser's wording open.
  EXPECT_THAT(parse_post_message("{\"cmd\":", sender(), kLimit).message(),
              StartsWith("parse error at line 1, column 8: "));
  EXPECT_THAT(parse_post_message("", sender(), kLimit).message(),
              StartsWith("parse error at line 1"));
}

TEST(PostMessage, TextOverTheLimitIsRefusedBeforeItIsParsed) {
  const std::string text = message().dump();
  // The limit is inclusive: a text of exactly that many bytes is parsed, and one byte less room
  // refuses it.
  EXPECT_TRUE(parse_post_message(text, sender(), text.size()));
  EXPECT_EQ(parse_post_message(text, sender(), text.size() - 1).message(),
            "message exceeds the limit of " + std::to_string(text.size() - 1) + " bytes");
  // Not read at all: a syntax error past the limit is not what is reported.
  EXPECT_EQ(parse_post_message("{\"cmd\":", sender(), 3).message(),
            "message exceeds the limit of 3 bytes");
}

TEST(PostMessage, InvalidHeaders) {
  struct Case {
    std::string name;
    std::string value;
  };
  // Names must be non-empty and free of spaces, colons and non-ASCII bytes. Values may not hold
  // line breaks, NUL, DEL or non-ASCII bytes. The NUL row passes a length of 4, since without it
  // the string would end at "nul" and be a valid value.
  const Case cases[] = {
      {"Bad Name", "v"},
      {"", "v"},
      {"X:Y", "v"},
      {"caf\xC3\xA9", "v"},
      {"X-A", "line\nbreak"},
      {"X-A", "caf\xC3\xA9"},
      {"X-A", std::string("nul\0", 4)},
      {"X-A", "del\x7F"},
  };
  for (const auto& [name, value] : cases) {
    // A valid header stands beside the bad one, so one bad header must fail the whole message, and
    // the error must name that one.
    const auto text = parse_error(message({{"headers", {{"X-Good", "fine"}, {name, value}}}}));
    EXPECT_EQ(text, ("invalid header `" + name + "` `").append(value).append("`"));
  }
}

TEST(PostMessage, HeaderNamesAndValuesThatAreAccepted) {
  // Covers the punctuation allowed in names and both ends of the digit and letter ranges. The
  // value holds a tab, a space and the first and last visible ASCII characters. An empty value is
  // fine, unlike an empty name.
  const base::Json headers = {{"!#$%&'*+-.^_`|~09azAZ", "\t !~"}, {"Empty", ""}};
  auto call = parse_post_message(message({{"headers", headers}}).dump(), sender(), kLimit);
  ASSERT_TRUE(call) << call.message();
  EXPECT_EQ(call->record.headers,
            (webhost::HeaderList{{"!#$%&'*+-.^_`|~09azAZ", "\t !~"}, {"Empty", ""}}));
}

TEST(PostMessage, ConsoleErrorScript) {
  EXPECT_EQ(console_error_script("invalid header `a b` `c`"),
            R"(console.error("invalid header `a b` `c`"))");
  EXPECT_EQ(console_error_script("quote \" backslash \\ </script>\n"),
            R"(console.error("quote \" backslash \\ </script>\n"))");
  // 0xFF cannot occur in UTF-8. It is replaced by U+FFFD, the three bytes EF BF BD, and the script
  // is still produced.
  EXPECT_EQ(console_error_script("bad \xFF"), "console.error(\"bad \xEF\xBF\xBD\")");
}

// The argument goes in as JavaScript source without added quotes, so callers pass a string with
// its own quotes.
std::string run_callback(uint32_t id, std::string_view argument) {
  return "window.__CORVANE_INTERNALS__.runCallback(" + std::to_string(id) + ", " +
         std::string(argument) + ")";
}

TEST(PostMessageAnswer, Table) {
  // The two ids differ so that an answer sent to the wrong one is caught.
  constexpr uint32_t kCallback = 7;
  constexpr uint32_t kError = 9;
  const std::string command = "plugin:window|set_title";
  const std::string fetch = "plugin:__CORVANE_CHANNEL__|fetch";
  struct Case {
    std::string command;
    bool blocked;
    CallResult result;
    PostMessageDelivery expected;
  };
  // Failures always go by script to the error id, whatever the command or flag. On success,
  // objects, arrays and bytes take a channel unless the protocol is blocked or the command is the
  // channel fetch, and other JSON values go by script. Empty bytes still count as bytes and follow
  // the same route.
  const Case cases[] = {
      {command, false, failure("no"), EvaluateScript{run_callback(kError, R"("no")")}},
      {command, true, Failure{{1, 2}}, EvaluateScript{run_callback(kError, "[1,2]")}},
      {fetch, false, failure("data not found"),
       EvaluateScript{run_callback(kError, R"("data not found")")}},
      {command, false, JsonText{R"({"a":1})"}, ChannelJson{kCallback, R"({"a":1})"}},
      {command, false, JsonText{"[1]"}, ChannelJson{kCallback, "[1]"}},
      {command, false, JsonText{R"("s")"}, EvaluateScript{run_callback(kCallback, R"("s")")}},
      {command, false, JsonText{"5"}, EvaluateScript{run_callback(kCallback, "5")}},
      {command, false, JsonText{"true"}, EvaluateScript{run_callback(kCallback, "true")}},
      {command, false, JsonText{"false"}, EvaluateScript{run_callback(kCallback, "false")}},
      {command, false, JsonText{"null"}, EvaluateScript{run_callback(kCallback, "null")}},
      {command, true, JsonText{R"({"a":1})"},
       EvaluateScript{run_callback(kCallback, R"({"a":1})")}},
      {fetch, false, JsonText{"[1]"}, EvaluateScript{run_callback(kCallback, "[1]")}},
      {command, false, Bytes{1, 2, 255}, ChannelBytes{kCallback, {1, 2, 255}}},
      {command, false, Bytes{}, ChannelBytes{kCallback, {}}},
      // Bytes delivered by script arrive as an ArrayBuffer, as over the custom protocol.
      {command, true, Bytes{1, 2, 255},
       EvaluateScript{run_callback(kCallback, array_buffer_expression(Bytes{1, 2, 255}))}},
      {fetch, false, Bytes{0},
       EvaluateScript{run_callback(kCallback, array_buffer_expression(Bytes{0}))}},
      {command, true, Bytes{},
       EvaluateScript{run_callback(kCallback, array_buffer_expression(Bytes{}))}},
  };
  for (const auto& [name, blocked, result, expected] : cases) {
    // The index tells in the failure output which kind of result the row held, because several
    // rows share a command name.
    EXPECT_EQ(post_message_delivery(name, blocked, kCallback, kError, result), expected)
        << name << (blocked ? " blocked" : "") << " result #" << result.index();
  }
}

TEST(PostMessageAnswer, LargeObjectGoesToAChannel) {
  // About 20 kB, well above the size at which a script changes form. Size plays no part in the
  // choice of route, and the channel gets the text unchanged.
  const std::string big = "{\"a\":\"" + std::string(20000, 'x') + "\"}";
  EXPECT_EQ(post_message_delivery("plugin:app|version", false, 1, 2, JsonText{big}),
            PostMessageDelivery(ChannelJson{1, big}));
}

// A JSON array of exactly `size` bytes: ["xxx…"].
std::string array_of_size(std::size_t size, char filler = 'x') {
  // The 4 stands for two brackets and two quotes: size 10240 takes 10236 filler characters. A size
  // below 4 would wrap around.
  return "[\"" + std::string(size - 4, filler) + "\"]";
}

TEST(CallbackScript, JsonParseFormAboveTenKibibytes) {
  // 10240 bytes still go in as a literal, and one byte more switches to the JSON.parse form.
  const std::string at_limit = array_of_size(10240);
  EXPECT_EQ(callback_script(3, at_limit), run_callback(3, at_limit));

  const std::string above = array_of_size(10241);
  EXPECT_EQ(callback_script(3, above), run_callback(3, "JSON.parse('" + above + "')"));

  const std::string object = "{\"k\":\"" + std::string(10240, 'y') + "\"}";
  EXPECT_EQ(callback_script(4, object), run_callback(4, "JSON.parse('" + object + "')"));
}

TEST(CallbackScript, JsonParseFormEscapesBackslashesAndApostrophes) {
  const std::string filler(10240, 'z');
  // The filler only pushes the text over the threshold. The start holds the characters that
  // matter: an apostrophe, an escaped backslash and escaped quotes.
  const std::string json = R"(["it's \\ \"q\")" + filler + "\"]";
  const std::string escaped = R"(["it\'s \\\\ \\"q\\")" + filler + "\"]";
  const std::string script = callback_script(0, json);
  // Compares by hand and prints 80 characters, since EXPECT_EQ would print both texts of more than
  // 10 kB on a failure.
  EXPECT_TRUE(script == run_callback(0, "JSON.parse('" + escaped + "')")) << script.substr(0, 80);
}

TEST(CallbackScript, OtherLargeTextsStayLiterals) {
  // A top-level string stays a literal at any size tried here; the JSON.parse form is seen only
  // for arrays and objects.
  const std::string string_value = "\"" + std::string(20000, 's') + "\"";
  EXPECT_EQ(callback_script(1, string_value), run_callback(1, string_value));
  // A raw line break between tokens is valid JSON but cannot sit in an apostrophe literal.
  const std::string spaced = "[\n" + std::string(11000, ' ') + "1\r\n]";
  // This array has 11006 bytes and would qualify by size, so the line breaks alone keep it a
  // literal.
  EXPECT_EQ(callback_script(1, spaced), run_callback(1, spaced));
}

TEST(CallbackScript, JsonParseFormLimits) {
  struct Case {
    std::size_t json_size;
    std::size_t wrapped_size;
    bool use;
  };
  // Both bounds must hold: JSON above 10240 bytes and a wrapped text of at most 1073741821. The
  // wrapper adds 14 characters, "JSON.parse('" and "')", so 10240 becomes 10254 before any
  // escaping. The function takes only sizes, so the upper bound is tested without building such a
  // text.
  const Case cases[] = {
      {10240, 10254, false},      {10241, 10255, true},          {10241, 1073741821, true},
      {10241, 1073741822, false}, {600000000, 1073741821, true}, {1073741822, 1073741836, false},
  };
  for (const auto& [json_size, wrapped_size, use] : cases) {
    EXPECT_EQ(use_json_parse_form(json_size, wrapped_size), use)
        << json_size << " " << wrapped_size;
  }
}

}  // namespace
}  // namespace bridge
