#include "platform/gtk/main_loop.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace platform::gtk {
namespace {

// Runs the default main context on this thread until `done` holds.
template <class Done>
void iterate_until(Done done) {
  while (!done()) g_main_context_iteration(nullptr, TRUE);
}

// Posting from a worker while no loop owns the context must not run the task on the
// worker, as g_main_context_invoke would: the task waits for the main thread's loop.
TEST(MainLoop, TasksPostedFromAWorkerRunOnTheLoopThreadBeforeAndAfterALoop) {
  const auto main_thread = std::this_thread::get_id();
  for (int round = 0; round < 2; ++round) {
    std::atomic<bool> ran{false};
    std::thread::id ran_on;
    std::thread worker([&] {
      post_to_main_loop([&] {
        ran_on = std::this_thread::get_id();
        ran = true;
      });
      EXPECT_FALSE(ran.load()) << "the task ran inside the post, on the worker";
    });
    worker.join();
    EXPECT_FALSE(ran.load());
    iterate_until([&] { return ran.load(); });
    EXPECT_EQ(ran_on, main_thread);
  }
}

TEST(MainLoop, APostFromTheLoopThreadIsQueuedBehindTheRunningTask) {
  bool inner = false;
  bool outer = false;
  post_to_main_loop([&] {
    post_to_main_loop([&] { inner = true; });
    EXPECT_FALSE(inner) << "a post from the loop thread ran inline";
    outer = true;
  });
  EXPECT_FALSE(outer);
  iterate_until([&] { return inner; });
  EXPECT_TRUE(outer);
}

}  // namespace
}  // namespace platform::gtk
