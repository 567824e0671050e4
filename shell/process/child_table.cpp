#include "shell/process/child_table.h"

#include <system_error>
#include <thread>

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
    start_writer = !writing_;
    writing_ = true;
  }
  if (!start_writer) return;
  try {
    std::thread([this, keep = shared_from_this()] { write_queued(); }).detach();
  } catch (const std::system_error& error) {
    std::deque<Write> failed;
    {
      std::lock_guard lock(writes_mutex_);
      failed.swap(writes_);
      writing_ = false;
    }
    for (Write& write : failed) write.done(base::fail(system_error_text(error.code().value())));
  }
}

void RunningChild::write_queued() {
  while (true) {
    Write write;
    {
      std::lock_guard lock(writes_mutex_);
      if (writes_.empty()) {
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

base::Result<ExitStatus> RunningChild::wait() {
  if (auto ended = wait_for_exit(pid_); !ended) return ended.error();
  ExitStatus status;
  {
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

}  // namespace shell::process
