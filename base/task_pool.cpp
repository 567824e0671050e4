#include "base/task_pool.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/fatal.h"

namespace base {

TaskPool::TaskPool(size_t workers) {
  workers = std::max<size_t>(workers, 1);
  workers_.reserve(workers);
  for (size_t i = 0; i < workers; ++i) {
    auto thread = Thread::spawn("task pool " + std::to_string(i), 0, [this] { work(); });
    if (!thread) fatal("unable to start a task pool worker: " + thread.message());
    workers_.push_back(std::move(thread).value());
  }
}

TaskPool::~TaskPool() {
  shutdown();
}

void TaskPool::shutdown() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  wake_.notify_all();
  for (Thread& worker : workers_) worker.join();
  std::lock_guard lock(mutex_);
  stopped_ = true;
}

void TaskPool::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;  // no worker is left to run it
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void TaskPool::work() {
  // A worker leaves only when the pool is stopping and the queue is empty. A task that
  // posts while others have left is still run: the posting worker checks the queue again
  // before it leaves.
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
}

}  // namespace base
