/*
 * Checks when a page may load again after its web process ends. A case feeds a row of end times to
 * a fresh WebProcessEnds and compares all its answers, with a clock set by hand so that nothing
 * waits.
 */
#include "webhost/web_process_ends.h"

#include <gtest/gtest.h>

#include <vector>

namespace webhost {
namespace {

TEST(WebProcessEnds, APageLoadsAgainUntilItsProcessEndsTooOftenWithinTheWindow) {
  struct Case {
    std::vector<int> seconds;  // when each end comes, from the first
    std::vector<bool> reloads;
    const char* why;
  };
  const Case cases[] = {
      {{0}, {true}, "a first end loads the page again"},
      {{0, 10}, {true, true}, "so does a second within the window"},
      {{0, 10, 20}, {true, true, false}, "the third within the window stops the reloading"},
      {{0, 30, 61}, {true, true, true}, "the first end has left the window by the third"},
      {{0, 1, 2, 3}, {true, true, false, false}, "a page that keeps crashing stays stopped"},
      {{0, 10, 20, 100}, {true, true, false, true}, "after a quiet window it loads again"},
  };
  for (const auto& c : cases) {
    std::chrono::steady_clock::time_point now{};
    // The clock reads now by reference, so assigning now before a call is what moves time: at 61
    // the end at 0 has left the window.
    WebProcessEnds ends([&] { return now; });
    std::vector<bool> reloads;
    for (int second : c.seconds) {
      now = std::chrono::steady_clock::time_point{} + std::chrono::seconds(second);
      reloads.push_back(ends.reload_after_end());
    }
    EXPECT_EQ(reloads, c.reloads) << c.why;
  }
}

}  // namespace
}  // namespace webhost
