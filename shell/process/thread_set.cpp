/*
 * Keeps started threads joinable by moving each through two containers under one mutex. start
 * enters a thread in running_, the thread's last step, ended, moves it to finished_, and the next
 * start or join_all joins it outside the lock.
 */
#include "shell/process/thread_set.h"

#include <system_error>

#include "base/thread.h"
#include "shell/process/launch.h"

namespace shell::process {

base::Status ThreadSet::start(std::string name, std::function<void()> body) {
  // Runs before the lock is taken, since join_finished locks the same non-recursive mutex.
  join_finished();
  std::lock_guard lock(mutex_);
  if (closed_) return base::fail(std::string(kEnding));
  const std::uint64_t id = next_id_++;
  try {
    // The thread registers its end under the lock, so it cannot end before it is entered.
    running_.emplace(id, std::thread([self = shared_from_this(), id, name = std::move(name),
                                      body = std::move(body)] {
                       base::set_current_thread_name(name);
                       body();
                       self->ended(id);
                     }));
  } catch (const std::system_error& error) {
    return base::fail(system_error_text(error.code().value()));
  }
  return {};
}

ThreadSet::~ThreadSet() {
  for (std::thread& thread : finished_) thread.detach();
}

void ThreadSet::ended(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  const auto found = running_.find(id);
  if (found == running_.end()) return;  // let go by join_all
  finished_.push_back(std::move(found->second));
  running_.erase(found);
  changed_.notify_all();
}

void ThreadSet::join_finished() {
  std::vector<std::thread> finished;
  {
    std::lock_guard lock(mutex_);
    finished.swap(finished_);
  }
  for (std::thread& thread : finished) thread.join();
}

bool ThreadSet::join_all(std::chrono::milliseconds patience) {
  std::map<std::uint64_t, std::thread> stuck;
  {
    std::unique_lock lock(mutex_);
    // Set before the wait, which releases the mutex: a start in that time is refused and cannot
    // refill running_.
    closed_ = true;
    changed_.wait_for(lock, patience, [&] { return running_.empty(); });
    // A thread taken out here finds no entry when it reaches ended, and leaves finished_ alone.
    stuck.swap(running_);
  }
  join_finished();
  for (auto& [id, thread] : stuck) thread.detach();
  return stuck.empty();
}

}  // namespace shell::process
