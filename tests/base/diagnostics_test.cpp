#include "base/diagnostics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace base {
namespace {

using std::chrono::milliseconds;

class ThrottledSinkTest : public ::testing::Test {
 protected:
  // Writes `line` of `kind` at `at_ms` and returns what reached the sink then.
  std::vector<std::string> write_at(int at_ms, const DiagnosticKind& kind,
                                    const std::string& line) {
    now_ = std::chrono::steady_clock::time_point(milliseconds(at_ms));
    written_.clear();
    sink_.write(kind, line);
    return written_;
  }

  std::chrono::steady_clock::time_point now_{};
  std::vector<std::string> written_;
  ThrottledSink sink_{[this](std::string_view line) { written_.emplace_back(line); },
                      [this] { return now_; }};
};

TEST_F(ThrottledSinkTest, EachKindPassesItsBurstASecondAndCountsTheRest) {
  const DiagnosticKind download{"download", 3};
  const DiagnosticKind key{"key", 1};
  struct Step {
    int at_ms;
    const DiagnosticKind& kind;
    std::string line;
    std::string expected;  // what the sink gets, "" when the line is held back
  };
  const Step steps[] = {
      {0, download, "d1", "d1"},   // a burst of three passes
      {10, download, "d2", "d2"},  //
      {20, key, "k1", "k1"},       // another kind has its own burst
      {30, download, "d3", "d3"},  //
      {40, download, "d4", ""},    // the fourth is held back
      {50, key, "k2", ""},         // so is the key's second
      {990, download, "d5", ""},   // still the same second
      {1000, download, "d6", "d6 (2 more since the last report)"},  // a new second: the count
      {1010, download, "d7", "d7"},                                 // counted once only
      {1020, key, "k3", "k3 (1 more since the last report)"},       // the key's own count
      {9000, download, "d8", "d8"},                                 // nothing held back since
  };
  for (const auto& step : steps) {
    const auto expected = step.expected.empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{step.expected};
    EXPECT_EQ(write_at(step.at_ms, step.kind, step.line), expected) << step.line;
  }
}

TEST_F(ThrottledSinkTest, AFloodPassesOnlyTheBurstEachSecond) {
  const DiagnosticKind kind{"flood", 2};
  std::vector<std::string> passed;
  for (int at_ms = 0; at_ms < 3000; ++at_ms) {
    for (const auto& line : write_at(at_ms, kind, "x")) passed.push_back(line);
  }
  EXPECT_EQ(passed, (std::vector<std::string>{"x", "x", "x (998 more since the last report)", "x",
                                              "x (998 more since the last report)", "x"}));
}

TEST(WriteToStderr, WritesTheLineAndALineEnd) {
  ::testing::internal::CaptureStderr();
  write_to_stderr("one line");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "one line\n");
}

}  // namespace
}  // namespace base
