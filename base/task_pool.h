#pragma once
// A fixed set of worker threads that run posted tasks in the order they were queued.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "base/thread.h"

namespace base {

class TaskPool {
 public:
  static constexpr size_t kDefaultWorkers = 2;

  // Starts `workers` threads (at least one); a pool that cannot start one is a fatal error.
  explicit TaskPool(size_t workers = kDefaultWorkers);
  // Runs every queued task, including tasks they post meanwhile, then stops and joins the
  // workers. Called from outside the pool's own tasks; a second call does nothing.
  void shutdown();
  // Shuts the pool down if that has not happened yet.
  ~TaskPool();

  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  // Queues `task` for a worker. Safe from any thread, including from inside a task. After
  // shutdown the task is dropped unrun.
  void post(std::function<void()> task);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  bool stopped_ = false;
  std::vector<Thread> workers_;  // last member: the threads stop before the queue goes away
};

}  // namespace base
