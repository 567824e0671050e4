/*
 * Checks how channels carry messages from native code to a page. A Channel turns each payload into
 * a script for its web view; a large payload is parked in a ChannelDataQueue instead, and the
 * script fetches it by its id. Page channels number their messages and send an end marker when the
 * last handle goes, while answer channels do neither. RecordingWebview keeps the scripts so that
 * tests can compare them, and read_channel_arg is tested for opening a page channel from a command
 * argument.
 */
#include "bridge/channel.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace bridge {
namespace {

// A web view that records every script evaluated in it and can be told to fail.
class RecordingWebview : public WebviewHandle {
 public:
  explicit RecordingWebview(std::string label) : label_(std::move(label)) {}

  const std::string& label() const override { return label_; }
  // Window and web view share one label here.
  std::string window_label() const override { return label_; }
  base::Status evaluate_script(std::string script) override {
    std::lock_guard lock(mutex_);
    // The script is recorded before the failure is reported, so a failed delivery still appears in
    // scripts(). The test of failed deliveries relies on this to see the index that was used up.
    scripts_.push_back(std::move(script));
    if (failing_) return base::fail("web view is gone");
    return {};
  }

  std::vector<std::string> scripts() const {
    // The list is copied under the lock, so a test can walk through it while other threads keep
    // sending.
    std::lock_guard lock(mutex_);
    return scripts_;
  }
  std::string last_script() const {
    std::lock_guard lock(mutex_);
    return scripts_.empty() ? std::string() : scripts_.back();
  }
  void set_failing(bool failing) {
    std::lock_guard lock(mutex_);
    failing_ = failing;
  }

 private:
  std::string label_;
  // Guards the scripts and the failure flag, since one test sends from two threads. It is mutable
  // because the const readers lock it too.
  mutable std::mutex mutex_;
  std::vector<std::string> scripts_;
  bool failing_ = false;
};

// A JSON string literal of exactly `size` bytes.
std::string json_of_size(std::size_t size) {
  // The two quotes are part of the size: 8192 gives 8190 letters. The size must be at least 2, or
  // the unsigned subtraction wraps around.
  return "\"" + std::string(size - 2, 'a') + "\"";
}

// A call to a plugin command, answered into `result`.
struct Call {
  Invocation invocation;
  // Shared with the resolver's callback and empty until an answer comes.
  std::shared_ptr<std::optional<CallResult>> result;
};

Call make_call(std::string command, Body body, std::shared_ptr<WebviewHandle> webview,
               webhost::HeaderList headers = {}) {
  auto result = std::make_shared<std::optional<CallResult>>();
  // The callback holds its own share of the result, so it stays valid after make_call returns and
  // when the Call is moved.
  Resolver resolver([result](CallResult answer) { *result = std::move(answer); });
  return {Invocation{std::move(command),
                     std::move(body),
                     std::move(headers),
                     {},
                     std::move(webview),
                     std::move(resolver)},
          result};
}

// A direct delivery starts with runCallback in place of invoke, so the start of the script tells
// whether the payload was parked.
bool is_fetch_script(const std::string& script) {
  return script.starts_with("window.__CORVANE_INTERNALS__.invoke(");
}

// The message indexes that delivery scripts carry.
std::vector<std::uint64_t> indexes_in(const std::vector<std::string>& scripts) {
  // Matches the end of a page channel's message object, whether it is sent inline, fetched or the
  // end marker. Scripts of answer channels have no index and are skipped.
  static const std::regex index_pattern("index: (\\d+) \\}");
  std::vector<std::uint64_t> indexes;
  for (const auto& script : scripts) {
    std::smatch match;
    if (std::regex_search(script, match, index_pattern)) {
      indexes.push_back(std::stoull(match[1].str()));
    }
  }
  return indexes;
}

// Each test gets a new fixture, so the queue's data ids start again at 0.
class ChannelTest : public testing::Test {
 protected:
  std::shared_ptr<RecordingWebview> webview = std::make_shared<RecordingWebview>("main");
  std::shared_ptr<ChannelDataQueue> queue = std::make_shared<ChannelDataQueue>();
};

TEST_F(ChannelTest, DeliveryScriptsForBothKinds) {
  const Bytes small_bytes = {1, 2, 255};
  const std::string large_json = json_of_size(8192);
  auto page = Channel::page(7, webview, queue);
  auto answer = Channel::answer(9, webview, queue);

  ASSERT_TRUE(page->send_json(R"({"a":1})"));
  ASSERT_TRUE(page->send_bytes(small_bytes));
  ASSERT_TRUE(page->send_bytes({}));
  // This is the first payload to reach the threshold. It gets data id 0 but message index 3: the
  // queue counts parked payloads, the channel counts its messages.
  ASSERT_TRUE(page->send_json(large_json));
  ASSERT_TRUE(answer->send_json(R"({"a":1})"));
  ASSERT_TRUE(answer->send_bytes(small_bytes));
  ASSERT_TRUE(answer->send_json(large_json));
  // The page channel is released first and adds the end marker with index 4, after messages 0 to
  // 3. Releasing the answer channel afterwards adds no script.
  page.reset();
  answer.reset();

  // The long scripts are written as joined literals.
  // NOLINTBEGIN(bugprone-suspicious-missing-comma)
  const std::vector<std::string> expected = {
      R"(window.__CORVANE_INTERNALS__.runCallback(7, { message: {"a":1}, index: 0 }))",
      "window.__CORVANE_INTERNALS__.runCallback(7, { message: new Uint8Array([1,2,255]).buffer, "
      "index: 1 })",
      "window.__CORVANE_INTERNALS__.runCallback(7, { message: new Uint8Array([]).buffer, index: 2 "
      "})",
      "window.__CORVANE_INTERNALS__.invoke('plugin:__CORVANE_CHANNEL__|fetch', null, { headers: { "
      "'Corvane-Channel-Id': '0' } }).then((response) => "
      "window.__CORVANE_INTERNALS__.runCallback(7, { message: response, index: 3 }))"
      ".catch(console.error)",
      R"(window.__CORVANE_INTERNALS__.runCallback(9, {"a":1}))",
      "window.__CORVANE_INTERNALS__.runCallback(9, new Uint8Array([1,2,255]).buffer)",
      "window.__CORVANE_INTERNALS__.invoke('plugin:__CORVANE_CHANNEL__|fetch', null, { headers: { "
      "'Corvane-Channel-Id': '1' } }).then((response) => "
      "window.__CORVANE_INTERNALS__.runCallback(9, response)).catch(console.error)",
      // Only the page channel ends with a marker.
      "window.__CORVANE_INTERNALS__.runCallback(7, { end: true, index: 4 })",
  };
  // NOLINTEND(bugprone-suspicious-missing-comma)
  EXPECT_EQ(webview->scripts(), expected);
}

// Both kinds of channel use the same limits: JSON is parked from 8192 bytes of text, quotes
// included, and bytes from 1024. The cases stand on either side of each limit.
TEST_F(ChannelTest, LargePayloadsAreParkedForTheWebviewAtTheThresholds) {
  struct Case {
    ChannelPayload payload;
    bool parked;
  };
  const Case cases[] = {
      {JsonText{json_of_size(8191)}, false},
      {JsonText{json_of_size(8192)}, true},
      {Bytes(1023, 0x5a), false},
      {Bytes(1024, 0x5a), true},
  };
  for (ChannelKind kind : {ChannelKind::Page, ChannelKind::Answer}) {
    for (const auto& [payload, parked] : cases) {
      SCOPED_TRACE(testing::Message() << "answer channel: " << (kind == ChannelKind::Answer)
                                      << ", JSON: " << std::holds_alternative<JsonText>(payload)
                                      << ", parked: " << parked);
      // A new queue for each case means that a parked payload has id 0, the id taken below.
      auto local_queue = std::make_shared<ChannelDataQueue>();
      // The channel lives until the end of the loop body. A page channel's end marker is therefore
      // sent after last_script() is read and cannot be mistaken for the delivery.
      Channel channel(kind, 1, webview, local_queue);
      ASSERT_TRUE(channel.send(payload));
      EXPECT_EQ(is_fetch_script(webview->last_script()), parked);
      const auto taken = local_queue->take(0, "main");
      ASSERT_EQ(taken.has_value(), parked);
      if (parked) {
        EXPECT_EQ(*taken, payload);
      }
    }
  }
}

TEST_F(ChannelTest, ReleasingTheLastHandleEndsAPageChannelOnce) {
  auto channel = Channel::page(5, webview, queue);
  auto copy = channel;
  channel.reset();
  // The copy still holds the channel, so releasing the first handle must not send the end marker.
  EXPECT_TRUE(webview->scripts().empty());
  copy.reset();
  EXPECT_EQ(webview->scripts(),
            std::vector<std::string>{"window.__CORVANE_INTERNALS__.runCallback(5, { end: true, "
                                     "index: 0 })"});
}

TEST_F(ChannelTest, AFailedDeliveryIsReportedAndUsesUpItsIndex) {
  auto channel = Channel::page(3, webview, queue);
  webview->set_failing(true);
  const base::Status failed = channel->send_json("1");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.message(), "web view is gone");
  webview->set_failing(false);
  ASSERT_TRUE(channel->send_json("2"));
  channel.reset();
  // Index 0 went to the failed message, 1 to the next one and 2 to the end marker. The page can
  // notice the gap, because the failed index is not given out again.
  EXPECT_EQ(indexes_in(webview->scripts()), (std::vector<std::uint64_t>{0, 1, 2}));
}

TEST_F(ChannelTest, SendsFromTwoThreadsGetDistinctIndexes) {
  constexpr int kPerThread = 500;
  auto channel = Channel::page(11, webview, queue);
  auto send_many = [&channel] {
    for (int i = 0; i < kPerThread; ++i) ASSERT_TRUE(channel->send_json("0"));
  };
  std::thread first(send_many);
  std::thread second(send_many);
  // Both threads must finish before the handle is released, since they use it through a reference.
  first.join();
  second.join();
  channel.reset();

  std::vector<std::uint64_t> indexes = indexes_in(webview->scripts());
  // Two threads with 500 messages each, plus the end marker, make 1001 indexes. The marker is sent
  // last and carries 1000.
  ASSERT_EQ(indexes.size(), 2u * kPerThread + 1);
  EXPECT_EQ(indexes.back(), 2u * kPerThread) << "the end marker counts every message";
  indexes.pop_back();
  // A set ignores the order of arrival, which the two threads leave open. With 1000 distinct
  // values and a highest one of 999, the indexes are exactly 0 to 999.
  const std::set<std::uint64_t> distinct(indexes.begin(), indexes.end());
  EXPECT_EQ(distinct.size(), 2u * kPerThread);
  EXPECT_EQ(*distinct.rbegin(), 2u * kPerThread - 1);
}

// The ids belong to the queue and not to a channel, so two channels that share it never park under
// the same id. The 2000 bytes are above the limit of 1024, which forces the parking.
TEST_F(ChannelTest, DataIdsCountUpAcrossChannels) {
  auto first = Channel::answer(1, webview, queue);
  auto second = Channel::answer(2, webview, queue);
  ASSERT_TRUE(first->send_bytes(Bytes(2000)));
  ASSERT_TRUE(second->send_bytes(Bytes(2000)));
  ASSERT_TRUE(first->send_bytes(Bytes(2000)));
  for (std::uint32_t id : {0u, 1u, 2u}) EXPECT_TRUE(queue->take(id, "main").has_value()) << id;
}

TEST_F(ChannelTest, DiscardingAWebviewsDataLeavesOtherWebviewsData) {
  const auto first = queue->park("main", JsonText{"[1]"});
  const auto kept = queue->park("other", JsonText{"[2]"});
  const auto second = queue->park("main", Bytes(3));
  queue->discard("main");  // its document was replaced
  EXPECT_FALSE(queue->take(first, "main").has_value());
  EXPECT_FALSE(queue->take(second, "main").has_value());
  // The id and the label of the web view are both given when taking, and the entry of the other
  // web view is still there.
  EXPECT_EQ(queue->take(kept, "other"), ChannelPayload(JsonText{"[2]"}));
}

TEST_F(ChannelTest, ReadsAChannelArgumentIntoAPageChannel) {
  // The cases end at 4294967295, the largest 32-bit id; the error test below tries the next
  // number.
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"__CHANNEL__:0", 0},
      {"__CHANNEL__:42", 42},
      {"__CHANNEL__:4294967295", 4294967295u},
  };
  for (const auto& [value, id] : cases) {
    Call call = make_call("spawn", base::Json{{"onEvent", value}}, webview);
    auto channel = read_channel_arg(call.invocation, "onEvent", queue);
    ASSERT_TRUE(channel) << channel.message();
    EXPECT_EQ((*channel)->id(), id);
    EXPECT_EQ((*channel)->kind(), ChannelKind::Page);
    // The channel has to send to the web view that made the call, so the same object is expected
    // and not just one with an equal label.
    EXPECT_EQ((*channel)->webview(), webview);
  }
}

TEST_F(ChannelTest, ChannelArgumentErrors) {
  // The prefix belongs to failures of the ordinary string argument: a wrong type, a missing key or
  // a bytes body. A string that is no channel value fails later, and its message comes without the
  // prefix.
  const std::string wrapper = "invalid args `onEvent` for command `spawn`: ";
  struct Case {
    Body body;
    std::string expected;
  };
  const Case cases[] = {
      {base::Json{{"onEvent", "__CHANNEL__:abc"}},
       "invalid channel value `__CHANNEL__:abc`, expected a string in the `__CHANNEL__:ID` format"},
      {base::Json{{"onEvent", "__CHANNEL__:"}},
       "invalid channel value `__CHANNEL__:`, expected a string in the `__CHANNEL__:ID` format"},
      {base::Json{{"onEvent", "__CHANNEL__:4294967296"}},
       "invalid channel value `__CHANNEL__:4294967296`, expected a string in the `__CHANNEL__:ID` "
       "format"},
      {base::Json{{"onEvent", "__channel__:1"}},
       "invalid channel value `__channel__:1`, expected a string in the `__CHANNEL__:ID` format"},
      {base::Json{{"onEvent", "__CHANNEL__:-1"}},
       "invalid channel value `__CHANNEL__:-1`, expected a string in the `__CHANNEL__:ID` format"},
      {base::Json{{"onEvent", 42}}, wrapper + "invalid type: integer `42`, expected a string"},
      {base::Json{{"onEvent", nullptr}}, wrapper + "invalid type: null, expected a string"},
      {base::Json{{"onEvent", {{"id", 1}}}}, wrapper + "invalid type: map, expected a string"},
      {base::Json::object(), wrapper + "command spawn missing required key onEvent"},
      {Bytes{1, 2},
       wrapper + "command spawn expected a value for key onEvent but the IPC call used a bytes "
                 "payload"},
  };
  for (const auto& [body, expected] : cases) {
    Call call = make_call("spawn", body, webview);
    auto channel = read_channel_arg(call.invocation, "onEvent", queue);
    ASSERT_FALSE(channel) << expected;
    EXPECT_EQ(channel.message(), expected);
  }
  // A page channel opened by mistake would have sent its end marker when released at the end of
  // its turn in the loop, so an empty list shows that none existed.
  EXPECT_TRUE(webview->scripts().empty()) << "no channel was opened";
}

}  // namespace
}  // namespace bridge
