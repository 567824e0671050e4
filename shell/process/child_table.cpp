/*
 * Runs one child's input writes, ending and collection, and looks children up by the web view that
 * owns them. Callers queue writes, and at most one writer thread drains them and reports through
 * each callback. Waiting ends in reaping the child and closing its input, after which new writes
 * fail at once. Neither of a child's locks is held during a pipe write or a callback.
 */
#include "shell/process/child_table.h"

#include <system_error>
#include <thread>

#include "shell/process/thread_set.h"

namespace shell::process {

void RunningChild::write_later(std::string bytes, std::function<void(base::Status)> done) {
  bool start_writer = false;
  {
    std::unique_lock lock(writes_mutex_);
    if (input_closed_) {
      // The child has ended and its input is closed: the answer a write to it would get.
      lock.unlock();
      return done(base::fail(system_error_text(broken_pipe_error())));
    }
    writes_.push_back({std::move(bytes), std::move(done)});
    // Only the call that finds writing_ false starts a thread, so two quick writes share one
    // writer and keep their order.
    start_writer = !writing_;
    writing_ = true;
  }
  if (!start_writer) return;
  base::Status started = start_writer_thread();
  if (started) return;
  // Others may have queued behind this call while writing_ was set, so the whole queue fails, not
  // just this write.
  std::deque<Write> failed;
  {
    std::lock_guard lock(writes_mutex_);
    failed.swap(writes_);
    writing_ = false;
  }
  for (Write& write : failed) write.done(started.error());
}

base::Status RunningChild::start_writer_thread() {
  auto body = [this, keep = shared_from_this()] { write_queued(); };
  if (threads_) return threads_->start("shell write", std::move(body));
  try {
    std::thread(std::move(body)).detach();
  } catch (const std::system_error& error) {
    return base::fail(system_error_text(error.code().value()));
  }
  return {};
}

void RunningChild::write_queued() {
  while (true) {
    Write write;
    {
      std::lock_guard lock(writes_mutex_);
      if (writes_.empty()) {
        // Cleared under the lock that saw the queue empty, so the next write starts a new thread
        // and is not stranded.
        writing_ = false;
        if (input_closed_) stdin_.reset();
        return;
      }
      write = std::move(writes_.front());
      writes_.pop_front();
    }
    write.done(write_all(stdin_.get(), write.bytes));
  }
}

base::Status RunningChild::kill() {
  std::lock_guard lock(state_mutex_);
  if (collected_) return {};
  return terminate(pid_);
}

void RunningChild::end_for_host() {
  (void)kill();
  if (host_end_) host_end_();
}

base::Result<ExitStatus> RunningChild::wait() {
  if (auto ended = wait_for_exit(pid_); !ended) return ended.error();
  ExitStatus status;
  {
    // The wait above runs unlocked so that kill can get in. Reaping and collected_ share the lock,
    // so kill never signals an id already given back.
    std::lock_guard lock(state_mutex_);
    collected_ = true;
    status = reap(pid_);
  }
  close_input();
  return status;
}

void RunningChild::close_input() {
  std::lock_guard lock(writes_mutex_);
  input_closed_ = true;
  if (!writing_) stdin_.reset();
}

std::shared_ptr<RunningChild> ChildTable::find_for(pid_t pid, const std::string& webview) const {
  auto child = find(pid);
  if (!child || !child->owner().addressable || child->owner().webview != webview) return nullptr;
  return child;
}

std::shared_ptr<RunningChild> ChildTable::take_for(pid_t pid, const std::string& webview) {
  auto child = find_for(pid, webview);
  if (child) remove(*child);
  return child;
}

void ChildTable::end_started_by(const std::string& webview) const {
  for (const auto& child : all()) {
    if (child->owner().webview == webview) child->end_for_host();
  }
}

bool ChildTable::insert(std::shared_ptr<RunningChild> child) {
  // Held across the put, so a child is either refused or in the table before end_all lists it.
  std::lock_guard lock(ending_mutex_);
  if (ending_) return false;
  const pid_t pid = child->pid();
  put(pid, std::move(child));
  return true;
}

void ChildTable::end_all() {
  {
    std::lock_guard lock(ending_mutex_);
    ending_ = true;
  }
  for (const auto& child : all()) child->end_for_host();
}

}  // namespace shell::process
