/*
 * Checks the path of a page's IPC call: a scheme request is parsed into a call record, a command's
 * result is turned into a scheme response, and an intake object joins the two. The parser tests
 * start from one well-formed request and change a single part, so a failure points at that part.
 * The intake tests replace the surroundings with recording steps: bodies arrive and queued work
 * runs when the test says so, which makes completion order controllable. Order matters there,
 * because a call holds back those that arrived after it until it is dispatched or answered.
 */
#include "bridge/ipc_request.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/percent_encode.h"
#include "bridge/ipc_intake.h"
#include "webhost/scheme_answers.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace bridge {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;
using ::testing::StartsWith;

// Takes a string_view, so a std::string built with an explicit length keeps its NUL bytes, while a
// bare literal would be cut at its first NUL.
std::vector<uint8_t> bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

std::string text_of(const webhost::ResponseBody& bytes) {
  return {bytes.begin(), bytes.end()};
}

// A well-formed call as the page's invoke sends it.
webhost::SchemeRequest valid_request() {
  webhost::SchemeRequest request;
  request.method = "POST";
  request.url = "ipc://localhost/plugin%3Awindow%7Cset_title";
  // The two ids differ, 12 and 34, so swapping them in the parser would show. X-Extra has no part
  // in parsing; it is there to prove that unrelated headers are carried through to the call.
  request.headers = {{"Content-Type", "application/json"},
                     {"Corvane-Invoke-Key", "k3y/with+chars=0123"},
                     {"Origin", "http://corvane.localhost"},
                     {"Corvane-Callback", "12"},
                     {"Corvane-Error", "34"},
                     {"X-Extra", "kept"}};
  request.body = bytes_of(R"({"label":"main","value":"Hi"})");
  return request;
}

// Replaces the header `name` (removes it when `value` is empty).
void set_header(webhost::SchemeRequest& request, const std::string& name,
                const std::optional<std::string>& value) {
  // Names are compared with exact case here, so callers must spell them as valid_request does. A
  // replaced header moves to the end of the list. An empty string still counts as a value and
  // leaves the header present without text; nullopt is what removes it.
  std::erase_if(request.headers, [&](const auto& header) { return header.first == name; });
  if (value) request.headers.emplace_back(name, *value);
}

// Success is folded into the text "parsed", so a request that is wrongly accepted shows up as an
// ordinary string mismatch against the expected error.
std::string parse_error(const webhost::SchemeRequest& request) {
  auto call = parse_ipc_request(request);
  return call ? "parsed" : call.message();
}

TEST(IpcRequest, ParsesAWellFormedCall) {
  auto call = parse_ipc_request(valid_request());
  // Must be an ASSERT: the lines below dereference the call, which holds nothing to read when
  // parsing failed.
  ASSERT_TRUE(call) << call.message();
  EXPECT_EQ(call->command, "plugin:window|set_title");
  EXPECT_EQ(call->callback, 12u);
  EXPECT_EQ(call->error, 34u);
  EXPECT_EQ(call->invoke_key, "k3y/with+chars=0123");
  // The Origin header has no path; the trailing slash comes from URL normalisation.
  EXPECT_EQ(call->page_url.href(), "http://corvane.localhost/");
  EXPECT_EQ(std::get<base::Json>(call->body),
            base::Json::parse(R"({"label":"main","value":"Hi"})"));
  EXPECT_EQ(call->headers, valid_request().headers);
}

TEST(IpcRequest, CommandNameIsThePercentDecodedPath) {
  struct Case {
    std::string url;
    std::string command;
  };
  // All three URL forms give the same command. Decoding happens once and does not split or resolve
  // the path: %2F becomes a plain slash inside the name and %2e%2e stays "..". The byte from %FF
  // is not valid UTF-8 and becomes U+FFFD, the bytes EF BF BD, while a lone % is kept as it is.
  // Query and fragment are cut off, and an empty path gives an empty command, not an error. One
  // expected literal is split in two because the b would otherwise be read as part of the hex
  // escape.
  const Case cases[] = {
      {"ipc://localhost/plugin%3Aevent%7Clisten", "plugin:event|listen"},
      {"http://ipc.localhost/plugin%3Aevent%7Clisten", "plugin:event|listen"},
      {"https://ipc.localhost/plugin%3Aevent%7Clisten", "plugin:event|listen"},
      {"ipc://localhost/caf%C3%A9", "caf\xC3\xA9"},
      {"ipc://localhost/a%FFb",
       "a\xEF\xBF\xBD"
       "b"},
      {"ipc://localhost/a%2Fb%20c", "a/b c"},
      {"ipc://localhost/%2e%2e", ".."},
      {"ipc://localhost/cmd?query#fragment", "cmd"},
      {"ipc://localhost/100%", "100%"},
      {"ipc://localhost/", ""},
      {"ipc://localhost", ""},
  };
  for (const auto& [url, command] : cases) {
    auto request = valid_request();
    request.url = url;
    auto call = parse_ipc_request(request);
    ASSERT_TRUE(call) << url << ": " << call.message();
    EXPECT_EQ(call->command, command) << url;
  }
}

// One broken item per row; every text a malformed request can get.
TEST(IpcRequest, MalformedRequestTexts) {
  struct Case {
    std::string header;
    std::optional<std::string> value;  // nothing: the header is removed
    std::string expected;
  };
  // Three kinds of failure are kept apart: a missing header, a value with bytes outside visible
  // ASCII, and a readable value of the wrong form. "5\t" passes the character check, since tabs
  // are allowed, and then fails as a number. 4294967296 is 2^32, one more than an id can hold. The
  // last rows are well-formed content types that are not supported; their text is echoed exactly
  // as sent, including case and quoting.
  const Case cases[] = {
      {"Content-Type", "application/json\x01", "unknown content type"},
      {"Content-Type", "application/j\xC3\xA9son", "unknown content type"},
      {"Content-Type", "json", "unknown content type"},
      {"Content-Type", "application/", "unknown content type"},
      {"Content-Type", "/json", "unknown content type"},
      {"Content-Type", "application/json;", "unknown content type"},
      {"Content-Type", "application/json; charset", "unknown content type"},
      {"Content-Type", "application/json; charset=\"utf-8", "unknown content type"},
      {"Content-Type", "application json", "unknown content type"},
      {"Content-Type", "", "unknown content type"},
      {"Corvane-Invoke-Key", std::nullopt, "missing Corvane-Invoke-Key header"},
      {"Corvane-Invoke-Key", "k\xC3\xA9y", "Corvane invoke key header value must be a string"},
      {"Corvane-Invoke-Key", "key\x7F", "Corvane invoke key header value must be a string"},
      {"Origin", std::nullopt, "missing Origin header"},
      {"Origin", "http://caf\xC3\xA9.example", "Origin header value must be a string"},
      {"Origin", "null", "Origin header is not a valid URL"},
      {"Origin", "/relative/path", "Origin header is not a valid URL"},
      {"Origin", "", "Origin header is not a valid URL"},
      {"Corvane-Callback", std::nullopt, "missing Corvane-Callback header"},
      {"Corvane-Callback", "\xD9\xA1", "Corvane callback header value must be a string"},
      {"Corvane-Callback", "4294967296", "Corvane callback header value must be a numeric string"},
      {"Corvane-Callback", "-1", "Corvane callback header value must be a numeric string"},
      {"Corvane-Callback", "", "Corvane callback header value must be a numeric string"},
      {"Corvane-Callback", "+", "Corvane callback header value must be a numeric string"},
      {"Corvane-Callback", "++5", "Corvane callback header value must be a numeric string"},
      {"Corvane-Callback", "5\t", "Corvane callback header value must be a numeric string"},
      {"Corvane-Callback", "0x10", "Corvane callback header value must be a numeric string"},
      {"Corvane-Callback", "1.0", "Corvane callback header value must be a numeric string"},
      {"Corvane-Error", std::nullopt, "missing Corvane-Error header"},
      {"Corvane-Error", "\x80", "Corvane error header value must be a string"},
      {"Corvane-Error", "4294967296", "Corvane error header value must be a numeric string"},
      {"Content-Type", "application/json; charset=utf-8",
       "content type application/json; charset=utf-8 is not implemented"},
      {"Content-Type", "text/plain", "content type text/plain is not implemented"},
      {"Content-Type", "Text/Plain; a=\"quoted \\\" value\"",
       "content type Text/Plain; a=\"quoted \\\" value\" is not implemented"},
  };
  for (const auto& [header, value, expected] : cases) {
    // A fresh copy per row keeps the other headers and the body valid, so the text can come from
    // the broken item alone.
    auto request = valid_request();
    set_header(request, header, value);
    EXPECT_EQ(parse_error(request), expected) << header << ": " << value.value_or("(absent)");
  }
}

// Each step is checked before the next: with every item broken, the texts come in the
// order of the steps as the items are mended one by one.
TEST(IpcRequest, StepsAreCheckedInOrder) {
  auto request = valid_request();
  // The body is broken as well, but its error can appear only after all five headers are mended,
  // which shows that it is parsed last.
  request.body = bytes_of("{");
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"Content-Type", "application/json"},
      {"Corvane-Invoke-Key", "key"},
      {"Origin", "http://corvane.localhost"},
      {"Corvane-Callback", "1"},
      {"Corvane-Error", "2"},
  };
  // The control character \x01 is unacceptable in all five headers, so one value breaks them all.
  for (const auto& [name, good] : steps) set_header(request, name, "\x01");
  const std::vector<std::string> expected = {
      "unknown content type",
      "Corvane invoke key header value must be a string",
      "Origin header value must be a string",
      "Corvane callback header value must be a string",
      "Corvane error header value must be a string",
  };
  // Pass i expects the error of step i and then mends that header, which uncovers the next one.
  // After the fifth pass just the unfinished body is left.
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(parse_error(request), expected[i]);
    set_header(request, steps[i].first, steps[i].second);
  }
  // The body is the single character "{", so the parser meets the end of the input at column 2.
  EXPECT_THAT(parse_error(request), StartsWith("parse error at line 1, column 2"));
}

TEST(IpcRequest, JsonSyntaxErrorNamesLineAndColumn) {
  auto request = valid_request();
  // On the second line the label takes columns 3 to 9, the colon 10 and a space 11. The n at
  // column 12 could still begin null; the o at column 13 cannot, so that is the position reported.
  request.body = bytes_of("{\n  \"label\": nope\n}");
  EXPECT_THAT(parse_error(request), StartsWith("parse error at line 2, column 13: "));
  // The stray byte is the seventh on its line, after {"a":" which takes six.
  request.body = bytes_of("{\"a\":\"\xFF\"}");
  const std::string error = parse_error(request);
  EXPECT_THAT(error, StartsWith("parse error at line 1, column 7: "));
  // Replacing invalid sequences leaves valid text unchanged, so equality proves that the bad byte
  // was not copied raw into the message.
  EXPECT_EQ(base::replace_invalid_utf8(error), error) << "the text must be UTF-8";
}

// Writing and comparing a body recurse once per level: a page's deep body is refused.
TEST(IpcRequest, BodyNestedDeeperThanTheLimitIsRefused) {
  // Builds an array nested to the given depth, for example [[[]]] for 3. Bracket n stands at
  // column n, which ties the column in an error to the depth reached.
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  auto request = valid_request();
  request.body = bytes_of(nested(base::kMaxJsonDepth));
  EXPECT_TRUE(parse_ipc_request(request));
  // One level past the limit: the limit is 128, and the 129th opening bracket, at column 129, is
  // where parsing stops.
  request.body = bytes_of(nested(base::kMaxJsonDepth + 1));
  EXPECT_EQ(parse_error(request), "JSON nested deeper than 128 levels at line 1, column 129");
}

TEST(IpcRequest, BodyByContentType) {
  struct Case {
    std::optional<std::string> content_type;
    std::string body;
    Body expected;
  };
  // A missing content type means raw bytes, and so does octet-stream, even when the body looks
  // like JSON: "[1]" stays three bytes. An empty JSON body becomes an empty object where a parser
  // would report an error. Type names match in either case, and a JSON body may be a bare string.
  // The explicit length 3 keeps the leading NUL in the second row.
  const Case cases[] = {
      {std::nullopt, "", Bytes{}},
      {std::nullopt, std::string("\x00\xFF{", 3), Bytes{0x00, 0xFF, '{'}},
      {"application/octet-stream", "[1]", Bytes{'[', '1', ']'}},
      {"Application/Octet-Stream", "x", Bytes{'x'}},
      {"application/json", "", base::Json::object()},
      {"APPLICATION/JSON", "[1,2]", base::Json::parse("[1,2]")},
      {"application/json", "\"text\"", base::Json("text")},
  };
  for (const auto& [content_type, body, expected] : cases) {
    auto request = valid_request();
    set_header(request, "Content-Type", content_type);
    request.body = bytes_of(body);
    auto call = parse_ipc_request(request);
    ASSERT_TRUE(call) << call.message();
    EXPECT_EQ(call->body, expected) << content_type.value_or("(absent)") << " " << body;
  }
}

TEST(IpcRequest, CallbackIdsAcceptAPlusSignAndTheWholeRange) {
  struct Case {
    std::string text;
    uint32_t id;
  };
  // Leading zeros do not mean octal, and one plus sign is accepted. 4294967295 is 2^32 - 1, the
  // largest id; the next number up is among the refused values in MalformedRequestTexts.
  const Case cases[] = {{"+5", 5}, {"0", 0}, {"007", 7}, {"4294967295", 4294967295u}};
  for (const auto& [text, id] : cases) {
    auto request = valid_request();
    set_header(request, "Corvane-Callback", text);
    // The same text goes into both headers, so both ids are shown to follow the same number rules.
    set_header(request, "Corvane-Error", text);
    auto call = parse_ipc_request(request);
    ASSERT_TRUE(call) << text << ": " << call.message();
    EXPECT_EQ(call->callback, id);
    EXPECT_EQ(call->error, id);
  }
}

TEST(IpcRequest, HeaderNamesMatchWithoutRegardToCase) {
  auto request = valid_request();
  for (auto& [name, value] : request.headers) {
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
  }
  auto call = parse_ipc_request(request);
  ASSERT_TRUE(call) << call.message();
  EXPECT_EQ(call->callback, 12u);
  // Matching ignores case, but the call keeps the names as they were sent, here in lower case.
  EXPECT_EQ(call->headers, request.headers);
}

TEST(IpcRequest, HeaderValuesMayHoldTabsAndAnyVisibleCharacter) {
  auto request = valid_request();
  // Covers the edges of the accepted range: tab, space, and ! and ~ as the first and last visible
  // ASCII characters. The leading tab and space must survive, because a trimmed key would no
  // longer equal the one sent.
  set_header(request, "Corvane-Invoke-Key", "\t !\"#~");
  set_header(request, "Origin", "https://app.velmora.example:8443");
  auto call = parse_ipc_request(request);
  ASSERT_TRUE(call) << call.message();
  EXPECT_EQ(call->invoke_key, "\t !\"#~");
  EXPECT_EQ(call->page_url.origin(), "https://app.velmora.example:8443");
}

// The page and the IPC endpoint have different origins. Without the first header the browser would
// keep the response from the page's script, and without the second the script could not read the
// outcome header.
void expect_cors_headers(const webhost::SchemeResponse& response) {
  EXPECT_EQ(webhost::find_header(response.headers, "Access-Control-Allow-Origin"), "*");
  EXPECT_EQ(webhost::find_header(response.headers, "Access-Control-Expose-Headers"),
            "Corvane-Response");
}

TEST(IpcAnswer, CallResults) {
  struct Case {
    CallResult result;
    std::string outcome;
    std::string content_type;
    std::string body;
  };
  // A result given as JSON text goes out unchanged, and bytes go out raw. Failures are written as
  // JSON: a message becomes a quoted, escaped string and a structured value stays an object. A
  // byte that is not valid UTF-8 is replaced by U+FFFD, so the body remains valid JSON text.
  const Case cases[] = {
      {JsonText{R"({"a":1})"}, "ok", "application/json", R"({"a":1})"},
      {Bytes{0, 1, 255}, "ok", "application/octet-stream", std::string("\x00\x01\xFF", 3)},
      {failure("Command x not allowed by ACL"), "error", "application/json",
       R"("Command x not allowed by ACL")"},
      {failure("quote \" backslash \\ line\n"), "error", "application/json",
       R"("quote \" backslash \\ line\n")"},
      {Failure{base::Json{{"code", 5}}}, "error", "application/json", R"({"code":5})"},
      {failure("bad \xFF utf-8"), "error", "application/json", "\"bad \xEF\xBF\xBD utf-8\""},
  };
  for (const auto& [result, outcome, content_type, body] : cases) {
    const auto response = ipc_answer(result);
    // The status is 200 for failures too; a page has to read the outcome header to tell an error
    // from a result.
    EXPECT_EQ(response.status, 200);
    expect_cors_headers(response);
    EXPECT_EQ(webhost::find_header(response.headers, "Corvane-Response"), outcome);
    EXPECT_EQ(webhost::find_header(response.headers, "Content-Type"), content_type);
    EXPECT_EQ(text_of(response.body), body);
  }
}

TEST(IpcAnswer, PreflightHasNoResponseMarkerAndNoBody) {
  const auto response = ipc_preflight();
  EXPECT_EQ(response.status, 200);
  expect_cors_headers(response);
  // The call's own headers, such as the invoke key, are not on the browser's safelist, so the
  // preflight has to permit them before the POST is sent.
  EXPECT_EQ(webhost::find_header(response.headers, "Access-Control-Allow-Headers"), "*");
  EXPECT_EQ(webhost::find_header(response.headers, "Corvane-Response"), std::nullopt);
  EXPECT_TRUE(response.body.empty());
}

// These answers are about the request itself, not about what a command returned. They are plain
// text without the outcome header, which sets them apart from a command's failure: that one has
// status 200 and the marker "error".
TEST(IpcAnswer, TextAnswers) {
  struct Case {
    webhost::SchemeResponse response;
    int status;
    std::string body;
  };
  const Case cases[] = {
      {ipc_method_not_allowed(), 405, "only POST and OPTIONS are allowed"},
      {webhost::webview_gone_response(), 500, "failed to acquire webview reference"},
      {ipc_malformed("missing Origin header"), 500, "missing Origin header"},
  };
  for (const auto& [response, status, body] : cases) {
    EXPECT_EQ(response.status, status);
    expect_cors_headers(response);
    EXPECT_EQ(webhost::find_header(response.headers, "Content-Type"), "text/plain");
    EXPECT_EQ(webhost::find_header(response.headers, "Corvane-Response"), std::nullopt);
    EXPECT_EQ(text_of(response.body), body);
  }
}

// The key the intake's requests are checked against: valid_request's.
constexpr std::string_view kRunKey = "k3y/with+chars=0123";

// An IpcIntake whose steps are recorded: what was dispatched (and the document current when it
// arrived), what was answered, which keys were compared, and the work queued off and on the
// loop, run only when a test says so.
struct Handled {
  bool webview_alive = true;
  // A number standing for the page's current document; a test raises it to imitate a navigation.
  int document = 1;
  std::vector<webhost::SchemeResponse> responses;
  std::vector<CallRecord> dispatched;
  std::vector<int> dispatched_documents;
  // Filled together with the dispatched calls, so answers[i] belongs to dispatched[i]. Calling one
  // plays the part of the command finishing.
  std::vector<AnswerFunction> answers;
  std::vector<std::string> compared_keys;
  std::vector<IpcIntake::Work> off_loop;
  std::vector<IpcIntake::Work> on_loop;
  std::shared_ptr<IpcIntake> intake = std::make_shared<IpcIntake>(IpcIntake::Steps{
      [this] { return webview_alive; },
      [this](std::string_view key) {
        compared_keys.emplace_back(key);
        return key == kRunKey;
      },
      [this]() -> IpcDispatch {
        // The document number is copied when the intake asks for this function, not when the
        // function is called. A document change between the two therefore shows which moment the
        // intake binds a call to.
        return [this, arrived_in = document](CallRecord call, AnswerFunction answer) {
          dispatched.push_back(std::move(call));
          dispatched_documents.push_back(arrived_in);
          answers.push_back(std::move(answer));
        };
      },
      [this](IpcIntake::Work work) { off_loop.push_back(std::move(work)); },
      [this](IpcIntake::Work work) { on_loop.push_back(std::move(work)); },
  });

  void handle(const webhost::SchemeRequest& request, bool alive = true) {
    // Overwrites the flag on each call, and the default sets it back to true; a test that wants
    // the web view gone later must set the field after calling this.
    webview_alive = alive;
    intake->handle(request, [this](webhost::SchemeResponse response) {
      responses.push_back(std::move(response));
    });
  }
  // Runs the work queued off the loop, then what it queued for the loop.
  void run_queued() {
    // std::exchange empties the queue before its work runs, so work that queues more does not
    // change the vector being walked. The second queue is taken after the first has run, which
    // lets it include what that work just posted. Anything queued during the second loop waits for
    // the next call.
    for (auto& work : std::exchange(off_loop, {})) work();
    for (auto& work : std::exchange(on_loop, {})) work();
  }
};

// A request whose body is read on demand; `reads` counts the reads, and the body arrives only
// when the test hands it over through `ready`.
struct DeferredBody {
  // Lets a test tell that a body was not asked for at all, as opposed to asked for and still
  // pending.
  int reads = 0;
  std::vector<webhost::BodyReady> ready;

  // Turns a complete request into one whose body is read on demand, dropping the inline body. The
  // callback captures this, so the DeferredBody must outlive any read. Entries in ready follow the
  // order in which reads were started.
  webhost::SchemeRequest request(webhost::SchemeRequest head) {
    head.body.clear();
    head.read_body = [this](webhost::BodyReady done) {
      ++reads;
      ready.push_back(std::move(done));
    };
    return head;
  }
};

// A JSON body that is parsed off the loop.
std::vector<uint8_t> large_json_body() {
  // The padding alone is kInlineParseBytes long, so with the three other characters the body
  // exceeds that size whatever its value. Spaces are legal JSON whitespace, and the parsed value
  // is still [1].
  return bytes_of("[" + std::string(kInlineParseBytes, ' ') + "1]");
}

TEST(HandleIpcRequest, MethodsOtherThanPostAreNotDispatched) {
  struct Case {
    std::string method;
    bool webview_alive;
    int status;
    std::string body;
  };
  // OPTIONS succeeds even with the web view gone, so the preflight does not depend on it. Method
  // names are matched with exact case, which is why "post" gets a 405.
  const Case cases[] = {
      {"OPTIONS", true, 200, ""},
      {"OPTIONS", false, 200, ""},
      {"GET", true, 405, "only POST and OPTIONS are allowed"},
      {"post", true, 405, "only POST and OPTIONS are allowed"},
      {"", true, 405, "only POST and OPTIONS are allowed"},
      {"POST", false, 500, "failed to acquire webview reference"},
  };
  for (const auto& [method, webview_alive, status, body] : cases) {
    auto request = valid_request();
    request.method = method;
    Handled handled;
    handled.handle(request, webview_alive);
    ASSERT_EQ(handled.responses.size(), 1u) << method;
    EXPECT_EQ(handled.responses[0].status, status) << method;
    EXPECT_EQ(text_of(handled.responses[0].body), body) << method;
    EXPECT_TRUE(handled.dispatched.empty()) << method;
  }
}

TEST(HandleIpcRequest, MalformedPostIsAnsweredWithItsError) {
  auto request = valid_request();
  set_header(request, "Origin", "null");
  Handled handled;
  handled.handle(request);
  EXPECT_TRUE(handled.dispatched.empty());
  ASSERT_EQ(handled.responses.size(), 1u);
  EXPECT_EQ(handled.responses[0].status, 500);
  EXPECT_EQ(text_of(handled.responses[0].body), "Origin header is not a valid URL");
}

TEST(HandleIpcRequest, DispatchedCallIsAnsweredThroughItsAnswerFunction) {
  Handled handled;
  handled.handle(valid_request());
  ASSERT_EQ(handled.dispatched.size(), 1u);
  EXPECT_EQ(handled.dispatched[0].command, "plugin:window|set_title");
  // A small inline body is parsed and dispatched within handle itself, without queued work, yet no
  // response exists until the answer function is called.
  EXPECT_TRUE(handled.responses.empty()) << "the answer waits for the command";

  handled.answers[0](failure("not allowed"));
  ASSERT_EQ(handled.responses.size(), 1u);
  EXPECT_EQ(handled.responses[0].status, 200);
  EXPECT_EQ(webhost::find_header(handled.responses[0].headers, "Corvane-Response"), "error");
  EXPECT_EQ(text_of(handled.responses[0].body), R"("not allowed")");
}

TEST(IpcIntake, RequestsSettledByTheirHeadNeverHaveTheirBodyRead) {
  struct Case {
    const char* why;
    std::string method;
    bool webview_alive;
    std::string header;
    std::optional<std::string> value;
    std::optional<std::string> answer;  // "STATUS text", or none at all
    bool key_compared;
  };
  // Covers the ways the method, the web view or the headers can settle a request before its body
  // matters. The key comparison is reached in the last row alone: a missing key is already an
  // error of the head. A wrong key gets no response, while the other rows get exactly one. "200 "
  // is the status followed by an empty body.
  const Case cases[] = {
      {"the preflight", "OPTIONS", true, "X-Extra", "kept", "200 ", false},
      {"another method", "GET", true, "X-Extra", "kept", "405 only POST and OPTIONS are allowed",
       false},
      {"the web view is gone", "POST", false, "X-Extra", "kept",
       "500 failed to acquire webview reference", false},
      {"a malformed head", "POST", true, "Origin", "null", "500 Origin header is not a valid URL",
       false},
      {"no key at all", "POST", true, "Corvane-Invoke-Key", std::nullopt,
       "500 missing Corvane-Invoke-Key header", false},
      {"a wrong key is dropped without an answer", "POST", true, "Corvane-Invoke-Key",
       "not-the-key-of-this-run", std::nullopt, true},
  };
  for (const auto& c : cases) {
    auto head = valid_request();
    head.method = c.method;
    set_header(head, c.header, c.value);
    DeferredBody body;
    Handled handled;
    handled.handle(body.request(head), c.webview_alive);
    EXPECT_EQ(body.reads, 0) << c.why;
    EXPECT_TRUE(handled.dispatched.empty()) << c.why;
    EXPECT_EQ(handled.compared_keys.size(), c.key_compared ? 1u : 0u) << c.why;
    // Stays empty when nothing was answered, so silence can be compared with the expected value
    // just like a text.
    std::optional<std::string> answer;
    if (!handled.responses.empty()) {
      answer =
          std::to_string(handled.responses[0].status) + " " + text_of(handled.responses[0].body);
    }
    EXPECT_EQ(answer, c.answer) << c.why;
    EXPECT_LE(handled.responses.size(), 1u) << c.why;
  }
}

// valid_request with `callback` as its success id, to tell calls apart.
webhost::SchemeRequest request_with_callback(int callback) {
  auto request = valid_request();
  set_header(request, "Corvane-Callback", std::to_string(callback));
  return request;
}

TEST(IpcIntake, ALargeBodyIsParsedOffTheLoopAndCallsKeepTheOrderTheyArrivedIn) {
  DeferredBody bodies;
  Handled handled;
  handled.handle(bodies.request(request_with_callback(1)));
  handled.handle(bodies.request(request_with_callback(2)));
  // Both reads start at once, although the calls must be dispatched in turn; waiting applies to
  // dispatch, not to reading.
  ASSERT_EQ(bodies.ready.size(), 2u) << "a call with this run's key has its body read";

  // The later call's body arrives first and is small enough to parse at once, so the first call's
  // place in the order is all that holds it back.
  bodies.ready[1](bytes_of("{}"));
  EXPECT_TRUE(handled.dispatched.empty()) << "the second call waits for the first";
  bodies.ready[0](large_json_body());
  EXPECT_TRUE(handled.dispatched.empty()) << "the large body is parsed off the loop";
  ASSERT_EQ(handled.off_loop.size(), 1u);

  // Both calls arrived under document 1. If the intake asked for its dispatch function at dispatch
  // time, the recorded documents would be 2 and 2.
  handled.document = 2;  // a new document commits before the large body is parsed
  // Parsing the first body off the loop and finishing it on the loop releases both calls, first
  // the one with id 1 and then the waiting one.
  handled.run_queued();
  ASSERT_EQ(handled.dispatched.size(), 2u);
  EXPECT_EQ(handled.dispatched_documents, (std::vector<int>{1, 1}))
      << "a call belongs to the document it arrived from";
  EXPECT_EQ(handled.dispatched[0].callback, 1u);
  EXPECT_EQ(std::get<base::Json>(handled.dispatched[0].body), base::Json::array({1}));
  EXPECT_EQ(handled.dispatched[1].callback, 2u);
  // Dispatching alone sends no response; the recorded answer functions have not been called.
  EXPECT_TRUE(handled.responses.empty());
}

TEST(IpcIntake, AFailedBodyIsAnsweredInItsTurnOrAtOnceWithoutHoldingLaterCalls) {
  struct Case {
    const char* why;
    base::Result<std::vector<uint8_t>> first_body;
    bool first_alive;    // whether the web view is still there when the first body arrives
    std::string answer;  // how the answer begins
  };
  // The first call fails at three different points: while its body is read, while a large body is
  // parsed off the loop, and when the web view is found gone after the read. The large body lacks
  // its closing bracket, so the error is found after all the padding; its column depends on
  // kInlineParseBytes and is left out of the expected text.
  const Case cases[] = {
      {"a body past the limit", base::fail("request body exceeds the limit of 5 bytes"), true,
       "500 request body exceeds the limit of 5 bytes"},
      {"a large body that is no JSON", bytes_of("[" + std::string(kInlineParseBytes, ' ')), true,
       "500 parse error at line 1, column "},
      {"the web view went while the body was read", bytes_of("{}"), false,
       "500 failed to acquire webview reference"},
  };
  for (const auto& c : cases) {
    DeferredBody bodies;
    Handled handled;
    handled.handle(bodies.request(request_with_callback(1)));
    handled.handle(bodies.request(request_with_callback(2)));
    // Set directly after both requests were accepted, so the check made on arrival passes and the
    // one made once the body is there decides.
    handled.webview_alive = c.first_alive;
    bodies.ready[0](c.first_body);
    // Needed for the large body, whose parse error appears only after the queued work has run.
    handled.run_queued();
    ASSERT_EQ(handled.responses.size(), 1u) << c.why;
    EXPECT_THAT(
        std::to_string(handled.responses[0].status) + " " + text_of(handled.responses[0].body),
        StartsWith(c.answer))
        << c.why;
    // The second call needs a live web view to be dispatched. Its small body then goes through
    // without another run_queued, which shows that the failed first call no longer holds its place
    // in the order.
    handled.webview_alive = true;
    bodies.ready[1](bytes_of("{}"));
    ASSERT_EQ(handled.dispatched.size(), 1u) << c.why;
    EXPECT_EQ(handled.dispatched[0].callback, 2u) << c.why;
  }
}

}  // namespace
}  // namespace bridge
