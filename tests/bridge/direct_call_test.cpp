#include "bridge/direct_call.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bridge {
namespace {

constexpr uint32_t kCallback = 11;
constexpr uint32_t kError = 22;

TEST(DirectCallDelivery, EachResultTakesItsWay) {
  const std::string at_limit = "\"" + std::string(kMaxDirectReplyJsonBytes - 2, 'x') + "\"";
  const std::string above = "[\"" + std::string(kMaxDirectReplyJsonBytes - 3, 'x') + "\"]";
  struct Case {
    const char* reason;
    bool custom_protocol_blocked;
    CallResult result;
    DirectCallDelivery expected;
  };
  const std::vector<Case> cases = {
      {"a failure runs the error callback", false, failure("Command nope not found"),
       DirectReply{"22 \"Command nope not found\""}},
      {"a failure that is no string keeps its JSON", false, Failure{base::Json{{"code", 7}}},
       DirectReply{"22 {\"code\":7}"}},
      {"small JSON runs the success callback", false, JsonText{"{\"a\":1}"},
       DirectReply{"11 {\"a\":1}"}},
      {"null is JSON like any other", false, JsonText{"null"}, DirectReply{"11 null"}},
      {"JSON at the limit still fits the reply", false, JsonText{at_limit},
       DirectReply{"11 " + at_limit}},
      {"longer JSON is fetched over a channel", false, JsonText{above},
       ChannelJson{kCallback, above}},
      {"bytes always go over a channel, even none", false, Bytes{}, ChannelBytes{kCallback, {}}},
      {"and a few", false, Bytes{1, 2}, ChannelBytes{kCallback, {1, 2}}},
      {"blocked: no channel can be fetched, so longer JSON rides the reply", true, JsonText{above},
       DirectReply{"11 " + above}},
      {"blocked: bytes go beside the reply", true, Bytes{1, 2}, DirectBytes{kCallback, {1, 2}}},
      {"blocked: failures as ever", true, failure("no"), DirectReply{"22 \"no\""}},
  };
  for (const auto& [reason, blocked, result, expected] : cases) {
    EXPECT_EQ(direct_call_delivery(kCallback, kError, result, blocked), expected) << reason;
  }
}

TEST(DirectCallOrigin, IsTheDocumentsOriginAsTheOriginHeaderWouldNameIt) {
  struct Case {
    const char* document;
    const char* expected;  // the page address, or the error text
  };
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
    EXPECT_EQ(origin ? origin->href() : origin.message(), expected) << document;
  }
}

}  // namespace
}  // namespace bridge
