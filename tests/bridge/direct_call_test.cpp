/*
 * Runs two tables of cases, one for each function under test. The first gives a result and a set
 * of reply options to direct_call_delivery and compares the delivery it picks: inside the reply,
 * over a channel, or as a script to evaluate. The second turns document addresses into origins and
 * compares either the origin's text or the error. Neither needs a web view or a dispatcher.
 */
#include "bridge/direct_call.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/script_template.h"

namespace bridge {
namespace {

// Two distinct ids, so that an expected text shows which callback was picked: a reply starting
// with 11 reports success, one starting with 22 a failure.
constexpr uint32_t kCallback = 11;
constexpr uint32_t kError = 22;

TEST(DirectCallDelivery, EachResultTakesItsWay) {
  // Exactly at the limit: two quotes and limit - 2 letters. The next value has four bytes of
  // brackets and quotes and limit - 3 letters, which is one byte over, so the pair pins the limit
  // as inclusive.
  const std::string at_limit = "\"" + std::string(kMaxDirectReplyJsonBytes - 2, 'x') + "\"";
  const std::string above = "[\"" + std::string(kMaxDirectReplyJsonBytes - 3, 'x') + "\"]";
  const Bytes two_bytes{1, 2};
  const EvaluateScript bytes_script{callback_script(kCallback, array_buffer_expression(two_bytes))};
  // The script world's replies carry text alone; the extension's carry bytes too.
  constexpr DirectReplyWay kText{};
  constexpr DirectReplyWay kWithBytes{.carries_bytes = true};
  constexpr DirectReplyWay kBlocked{.custom_protocol_blocked = true};
  constexpr DirectReplyWay kBlockedWithBytes{.custom_protocol_blocked = true,
                                             .carries_bytes = true};
  struct Case {
    const char* reason;
    DirectReplyWay way;
    CallResult result;
    DirectCallDelivery expected;
  };
  // The length limit matters where a channel is the alternative. When the reply can carry bytes,
  // or the custom protocol is blocked, the same over-long text goes directly.
  const std::vector<Case> cases = {
      {"a failure runs the error callback", kText, failure("Command nope not found"),
       DirectReply{"22 \"Command nope not found\""}},
      {"a failure that is no string keeps its JSON", kText, Failure{base::Json{{"code", 7}}},
       DirectReply{"22 {\"code\":7}"}},
      {"small JSON runs the success callback", kText, JsonText{"{\"a\":1}"},
       DirectReply{"11 {\"a\":1}"}},
      {"null is JSON like any other", kText, JsonText{"null"}, DirectReply{"11 null"}},
      {"JSON at the limit still fits a text reply", kText, JsonText{at_limit},
       DirectReply{"11 " + at_limit}},
      {"longer JSON is fetched over a channel", kText, JsonText{above},
       ChannelJson{kCallback, above}},
      {"bytes go over a channel, even none", kText, Bytes{}, ChannelBytes{kCallback, {}}},
      {"and a few", kText, two_bytes, ChannelBytes{kCallback, two_bytes}},
      {"a reply with bytes takes JSON of any length", kWithBytes, JsonText{above},
       DirectReply{"11 " + above}},
      {"and bytes beside its text", kWithBytes, two_bytes, DirectBytes{kCallback, two_bytes}},
      {"blocked: no channel, so longer JSON rides the reply", kBlocked, JsonText{above},
       DirectReply{"11 " + above}},
      {"blocked: bytes by a callback script", kBlocked, two_bytes, bytes_script},
      {"blocked, with bytes: beside the reply", kBlockedWithBytes, two_bytes,
       DirectBytes{kCallback, two_bytes}},
      {"blocked: failures as ever", kBlocked, failure("no"), DirectReply{"22 \"no\""}},
  };
  for (const auto& [reason, way, result, expected] : cases) {
    EXPECT_EQ(direct_call_delivery(kCallback, kError, result, way), expected) << reason;
  }
}

TEST(DirectCallOrigin, IsTheDocumentsOriginAsTheOriginHeaderWouldNameIt) {
  struct Case {
    const char* document;
    const char* expected;  // the page address, or the error text
  };
  // Path, query and fragment are dropped and an explicit port such as 3001 or 8080 is kept. The
  // http and https origins print with a closing slash, the custom schemes without one.
  const std::vector<Case> cases = {
      {"http://127.0.0.1:3001/desktop/index.html?x#y", "http://127.0.0.1:3001/"},
      {"https://app.example/deep/path", "https://app.example/"},
      {"corvane://localhost/index.html", "corvane://localhost"},
      {"asset://localhost:8080/x", "asset://localhost:8080"},
      {"file:///tmp/page.html", "Origin header is not a valid URL"},
      {"about:blank", "Origin header is not a valid URL"},
  };
  for (const auto& [document, expected] : cases) {
    auto url = base::parse_url(document);
    ASSERT_TRUE(url) << document;
    auto origin = direct_call_origin(*url);
    // One column serves both outcomes: the origin's text on success, the error's message
    // otherwise.
    EXPECT_EQ(origin ? origin->href() : origin.message(), expected) << document;
  }
}

}  // namespace
}  // namespace bridge
