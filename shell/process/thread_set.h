#pragma once
// The threads the shell starts for its children (execute's runs, the readers, waiter and
// forwarder of background children, their input writers), kept so that the application can
// join them when it ends instead of leaving them running.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/result.h"

namespace shell::process {

// The text of a thread refused because the application is ending.
inline constexpr std::string_view kEnding = "the application is ending";

class ThreadSet : public std::enable_shared_from_this<ThreadSet> {
 public:
  ThreadSet() = default;
  ThreadSet(const ThreadSet&) = delete;
  ThreadSet& operator=(const ThreadSet&) = delete;
  // Every running thread holds the set, so only ended threads are left here, and the last of
  // them may be the one letting go of the set: they are let go rather than joined.
  ~ThreadSet();

  // Starts `body` on a thread named `name`. Fails with the system's text when no thread can be
  // made, and with kEnding once join_all has been called.
  base::Status start(std::string name, std::function<void()> body);

  // Refuses new threads, waits up to `patience` for the running ones to end and joins every
  // thread that ended. One still running then (held by a process that left its child's process
  // group and keeps a pipe open) is let go; whether every thread was joined.
  bool join_all(std::chrono::milliseconds patience);

 private:
  void ended(std::uint64_t id);
  void join_finished();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::uint64_t, std::thread> running_;  // guarded by mutex_
  std::vector<std::thread> finished_;             // guarded by mutex_: ended, not joined
  std::uint64_t next_id_ = 0;                     // guarded by mutex_
  bool closed_ = false;                           // guarded by mutex_
};

}  // namespace shell::process
