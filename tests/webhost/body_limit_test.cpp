#include "webhost/body_limit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "webhost/scheme_answers.h"

namespace webhost {
namespace {

// One read of a body: the bytes it gives, or the reader's error.
struct Part {
  std::string bytes;
  std::optional<std::string> error = std::nullopt;
};

// Reads `parts` in order with read_request_body, each part handed over when it is asked
// for; "body: ..." or "error: ...", and how many reads it made.
std::pair<std::string, std::size_t> read_parts(const std::vector<Part>& parts, std::size_t limit) {
  std::size_t reads = 0;
  std::optional<base::Result<std::vector<uint8_t>>> body;
  read_request_body(
      [&](std::span<uint8_t> buffer, const PartRead& done) {
        if (reads == parts.size()) {
          ++reads;
          return done(std::size_t{0});
        }
        const Part& part = parts[reads++];
        if (part.error) return done(base::fail(*part.error));
        EXPECT_LE(part.bytes.size(), buffer.size());
        std::copy(part.bytes.begin(), part.bytes.end(), buffer.begin());
        done(part.bytes.size());
      },
      limit, [&](base::Result<std::vector<uint8_t>> read) { body = std::move(read); });
  if (!body) return {"no answer", reads};
  if (!*body) return {"error: " + body->message(), reads};
  return {"body: " + std::string((*body)->begin(), (*body)->end()), reads};
}

TEST(ReadRequestBody, StopsAtThePartThatPassesTheLimitOrAtAReadError) {
  const std::string over = "error: request body exceeds the limit of 10 bytes";
  struct Case {
    const char* why;
    std::vector<Part> parts;
    std::size_t limit;
    std::string expected;
    std::size_t reads;
  };
  const Case cases[] = {
      {"no body", {}, 10, "body: ", 1},
      {"parts are joined in order", {{"abc"}, {"de"}}, 10, "body: abcde", 3},
      {"exactly the limit is taken", {{"abcde"}, {"fghij"}}, 10, "body: abcdefghij", 3},
      {"one byte more stops the reading", {{"abcde"}, {"fghijk"}, {"never read"}}, 10, over, 2},
      {"a first part past the limit", {{"abcdefghijk"}}, 10, over, 1},
      {"a read error is reported",
       {{"abc"}, {"", "stream closed"}, {"never read"}},
       10,
       "error: failed to read the request body: stream closed",
       2},
      {"a zero limit takes an empty body", {}, 0, "body: ", 1},
      {"and refuses any byte", {{"x"}}, 0, "error: request body exceeds the limit of 0 bytes", 1},
  };
  for (const auto& [why, parts, limit, expected, reads] : cases) {
    EXPECT_EQ(read_parts(parts, limit), std::make_pair(expected, reads)) << why;
  }
}

TEST(ReadRequestBody, AsksForTheNextPartOnlyOnceThePartBeforeHasArrived) {
  // A reader that answers later, as the web view's stream does: each read waits here.
  std::vector<PartRead> waiting;
  std::optional<base::Result<std::vector<uint8_t>>> body;
  read_request_body(
      [&](std::span<uint8_t> buffer, PartRead done) {
        buffer[0] = 'x';
        waiting.push_back(std::move(done));
      },
      10, [&](base::Result<std::vector<uint8_t>> read) { body = std::move(read); });
  ASSERT_EQ(waiting.size(), 1u);
  waiting[0](std::size_t{1});
  ASSERT_EQ(waiting.size(), 2u) << "the second part is asked for when the first arrives";
  EXPECT_FALSE(body) << "nothing is handed over before the end";
  waiting[1](std::size_t{0});
  ASSERT_TRUE(body.has_value());
  const auto& read = body.value();
  ASSERT_TRUE(read);
  EXPECT_EQ(std::string(read->begin(), read->end()), "x");
}

TEST(BodyLimit, TextsNameTheLimitAndTheRefusalReadsLikeAnyIpcAnswer) {
  EXPECT_EQ(body_too_large_text(134217728), "request body exceeds the limit of 134217728 bytes");
  EXPECT_EQ(message_too_large_text(5), "message exceeds the limit of 5 bytes");

  const SchemeResponse refusal = cors_text_response(500, body_too_large_text(5));
  EXPECT_EQ(refusal.status, 500);
  EXPECT_EQ(refusal.headers, (HeaderList{{"Access-Control-Allow-Origin", "*"},
                                         {"Access-Control-Expose-Headers", "Corvane-Response"},
                                         {"Content-Type", "text/plain"}}));
  EXPECT_EQ(std::string(refusal.body.begin(), refusal.body.end()),
            "request body exceeds the limit of 5 bytes");

  const SchemeResponse gone = webview_gone_response();
  EXPECT_EQ(gone.status, 500);
  EXPECT_EQ(gone.headers, refusal.headers);
  EXPECT_EQ(std::string(gone.body.begin(), gone.body.end()), "failed to acquire webview reference");
}

}  // namespace
}  // namespace webhost
