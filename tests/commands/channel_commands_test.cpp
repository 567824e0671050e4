/*
 * Checks the command through which a page collects channel payloads that were too large to be sent
 * directly and were parked in the shared queue. The payload's id travels in a request header, not
 * in the body, and the answer is the payload itself. A successful fetch takes the payload out, so
 * a second one fails, and the queue also ties each payload to the label of the web view it was
 * parked for.
 */
#include "commands/channel/channel_commands.h"

#include <gtest/gtest.h>

#include "tests/commands/command_fixture.h"

namespace commands {
namespace {

using bridge::Bytes;
using bridge::CallResult;
using bridge::Channel;
using bridge::failure;
using bridge::JsonText;

class FetchTest : public CommandTest {
 protected:
  // Runs the fetch command from `from` with the given headers.
  std::optional<CallResult> fetch(webhost::HeaderList headers,
                                  std::shared_ptr<bridge::WebviewHandle> from = nullptr) {
    // The body is null throughout, so an answer can depend on nothing but the headers and the
    // calling web view.
    auto answer = call(*plugin, "fetch", base::Json(nullptr), std::move(headers), std::move(from));
    EXPECT_TRUE(answer.handled);
    return answer.result;
  }
  std::optional<CallResult> fetch_id(std::string id) {
    return fetch({{"Corvane-Channel-Id", std::move(id)}});
  }

  std::unique_ptr<bridge::Plugin> plugin = make_plugin(channel_family(), services);
};

TEST_F(FetchTest, AnswersParkedPayloadsOnceAsTheyWereParked) {
  auto channel = Channel::page(4, caller, queue);
  const std::string large_json = "[\"" + std::string(8998, 'a') + "\"]";
  // Ids are given out in parking order: the JSON text gets 0 and the bytes get 1. The fetches
  // below rely on that, and on 2 never having been parked.
  ASSERT_TRUE(channel->send_json(large_json));
  ASSERT_TRUE(channel->send_bytes(Bytes(1500, 7)));

  EXPECT_EQ(plugin->name(), "__CORVANE_CHANNEL__");
  EXPECT_EQ(fetch_id("0"), CallResult(JsonText{large_json}));
  // The header name is matched without regard to case, and one leading plus sign is accepted in
  // the id.
  EXPECT_EQ(fetch({{"corvane-channel-id", "+1"}}), CallResult(Bytes(1500, 7)));
  EXPECT_EQ(fetch_id("0"), failure("data not found"));
  EXPECT_EQ(fetch_id("1"), failure("data not found"));
  EXPECT_EQ(fetch_id("2"), failure("data not found"));
}

TEST_F(FetchTest, AnotherWebviewCannotTakeTheData) {
  queue->park("main", JsonText{"[1]"});
  auto other = std::make_shared<RecordingWebview>("other");
  EXPECT_EQ(fetch({{"Corvane-Channel-Id", "0"}}, other), failure("data not found"));
  EXPECT_EQ(fetch_id("0"), CallResult(JsonText{"[1]"}));
}

TEST_F(FetchTest, RefusesAMissingOrMalformedChannelIdHeader) {
  queue->park("main", JsonText{"[1]"});
  EXPECT_EQ(fetch({}), failure("missing channel id header"));
  EXPECT_EQ(fetch({{"Corvane-Callback", "0"}}), failure("missing channel id header"));
  // Each value must fail as a whole, with no trimming and no partial parse. 4294967296 is one more
  // than 32 bits can hold, and the last entry is a full-width zero in UTF-8, which does not count
  // as a digit.
  for (const char* value : {"", "+", "-0", "x0", "0x0", " 0", "0 ", "\t0", "1.0", "++0",
                            "4294967296", "99999999999999999999", "0\x80", "\xef\xbc\x90"}) {
    EXPECT_EQ(fetch_id(value), failure("missing channel id header")) << value;
  }
  EXPECT_EQ(fetch_id("0"), CallResult(JsonText{"[1]"})) << "nothing was taken before";
}

TEST_F(FetchTest, KnowsOnlyTheFetchCommand) {
  auto answer = call(*plugin, "get", base::Json(nullptr), {{"Corvane-Channel-Id", "0"}});
  EXPECT_FALSE(answer.handled);
  EXPECT_FALSE(answer.result.has_value());
}

}  // namespace
}  // namespace commands
