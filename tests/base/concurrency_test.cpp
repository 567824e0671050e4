/*
 * Exercises base::Thread and base::TaskPool: stack size, thread names, joining, and the promise
 * that posted tasks run, even while the pool is being destroyed. Results pass from worker to test
 * through atomics, latches or a join, so no test reads a value still being written. A lost task
 * can show as a test that hangs on its latch.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/latch.h"
#include "base/task_pool.h"
#include "base/thread.h"
#include "tests/base/stack_size.h"

namespace {

constexpr size_t kMiB = size_t{1024} * 1024;

TEST(Thread, HonoursTheRequestedStackSize) {
  for (size_t requested : {size_t{8} * kMiB, size_t{32} * kMiB}) {
    auto size =
        base::run_on_thread<size_t>("stack probe", requested, base_test::current_stack_size);
    ASSERT_TRUE(size.ok()) << size.message();
    // The request is a lower bound, since the system may round a stack size up.
    EXPECT_GE(*size, requested);
  }
}

TEST(Thread, NameIsVisibleInsideAndTruncatedForTheSystemOnly) {
  struct Case {
    std::string name;
    std::string seen_inside;
  };
  const Case cases[] = {
      {"velmora worker", "velmora worker"},
      {"exactly15bytes!", "exactly15bytes!"},
      {"generated corvane context creation", "generated corva"},
      // 14 ASCII bytes and a two-byte "é": cut before the character, not through it.
      {"abcdefghijklmn\xC3\xA9", "abcdefghijklmn"},
  };
  for (const Case& c : cases) {
    std::string seen;
    auto thread = base::Thread::spawn(c.name, 0, [&] { seen = base::current_thread_name(); });
    ASSERT_TRUE(thread.ok()) << thread.message();
    // The object keeps the full name; only the name given to the system is cut to 15 bytes.
    EXPECT_EQ(thread->name(), c.name);
    thread->join();
    // The thread writes `seen`, so it may be read only after the join.
    EXPECT_EQ(seen, c.seen_inside);
  }
}

TEST(Thread, SetCurrentThreadNameReadsBack) {
  auto name = base::run_on_thread<std::string>("before", 0, [] {
    base::set_current_thread_name("after");
    return base::current_thread_name();
  });
  ASSERT_TRUE(name.ok());
  EXPECT_EQ(*name, "after");
}

TEST(Thread, RunOnThreadReturnsAMoveOnlyValue) {
  auto value = base::run_on_thread<std::unique_ptr<std::string>>(
      "builder", 8 * kMiB, [] { return std::make_unique<std::string>("context"); });
  ASSERT_TRUE(value.ok()) << value.message();
  std::unique_ptr<std::string> taken = std::move(value).value();
  EXPECT_EQ(*taken, "context");
}

TEST(Thread, JoinsOnDestructionAndOnMoveAssignment) {
  std::atomic<int> finished = 0;
  auto slow = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ++finished;
  };
  {
    auto first = base::Thread::spawn("first", 0, slow);
    auto second = base::Thread::spawn("second", 0, slow);
    ASSERT_TRUE(first.ok() && second.ok());
    *first = std::move(*second);  // waits for the thread it replaces
    // The assignment has joined the first thread, so at least one has finished. The second runs
    // beside it and may be done too, which rules out an exact count until the block ends.
    EXPECT_GE(finished.load(), 1);
    EXPECT_EQ(first->name(), "second");
  }
  EXPECT_EQ(finished.load(), 2);
}

TEST(TaskPool, RunsEveryTaskExactlyOnce) {
  constexpr int kPosters = 4;
  constexpr int kTasksEach = 2500;
  constexpr int kTasks = kPosters * kTasksEach;
  // Sized once up front, because atomics cannot be moved if the vector grows.
  std::vector<std::atomic<int>> runs(kTasks);
  base::Latch done(kTasks);
  // Declared after the latch and counters its tasks use and before the posters, so leaving the
  // test joins the posters first, then the pool.
  base::TaskPool pool;
  std::vector<std::optional<base::Thread>> posters;
  for (int p = 0; p < kPosters; ++p) {
    auto poster = base::Thread::spawn("poster", 0, [&, p] {
      for (int i = 0; i < kTasksEach; ++i) {
        // Gives each task its own slot: poster 2 with i = 7 counts in 5007.
        pool.post([&, index = p * kTasksEach + i] {
          ++runs[index];
          done.count_down();
        });
      }
    });
    ASSERT_TRUE(poster.ok());
    posters.emplace_back(std::move(poster).value());
  }
  done.wait();
  for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << "task " << i;
}

TEST(TaskPool, DestructionRunsQueuedWorkFirst) {
  std::atomic<int> ran = 0;
  base::Latch gate(1);
  {
    base::TaskPool pool(1);
    pool.post([&] { gate.wait(); });  // holds the only worker while the queue fills
    for (int i = 0; i < 200; ++i) pool.post([&] { ++ran; });
    gate.count_down();
  }
  EXPECT_EQ(ran.load(), 200);
}

TEST(TaskPool, TasksPostedFromTasksRun) {
  std::atomic<int> depth = 0;
  base::Latch done(1);
  base::TaskPool pool;
  // Each run posts the next until the fiftieth, which opens the latch instead.
  std::function<void()> step = [&] {
    if (++depth == 50) return done.count_down();
    pool.post(step);
  };
  pool.post(step);
  done.wait();
  EXPECT_EQ(depth.load(), 50);
}

TEST(TaskPool, TasksPostedFromTasksDuringShutdownRun) {
  std::atomic<int> children = 0;
  {
    base::TaskPool pool(3);
    for (int i = 0; i < 30; ++i) {
      pool.post([&] {
        // The delay makes it likely that destruction has begun while parents still wait, so their
        // children are posted during shutdown.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        pool.post([&] { ++children; });
      });
    }
  }
  EXPECT_EQ(children.load(), 30);
}

TEST(TaskPool, WorkersRunConcurrently) {
  // Two tasks that each wait for the other finish only if two workers run at once.
  base::Latch both(2);
  base::Latch done(2);
  base::TaskPool pool(2);
  for (int i = 0; i < 2; ++i) {
    pool.post([&] {
      both.arrive_and_wait();
      done.count_down();
    });
  }
  // With one worker the first task would block for good, so a failure here is a hang.
  done.wait();
}

}  // namespace
