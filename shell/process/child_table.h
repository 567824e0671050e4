#pragma once
// The background children of the shell facility by process id. The table's lock is held only
// to look up, insert and remove; writing to a child and ending it happen after the lock is
// released, so a child that does not read its input blocks no other call.

#include <sys/types.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/locked_map.h"
#include "base/result.h"
#include "shell/process/launch.h"
#include "shell/process/unique_fd.h"

namespace shell::process {

class RunningChild : public std::enable_shared_from_this<RunningChild> {
 public:
  RunningChild(pid_t pid, UniqueFd stdin_pipe) : pid_(pid), stdin_(std::move(stdin_pipe)) {}

  pid_t pid() const { return pid_; }

  // Queues `bytes` for the child's standard input; a writer thread of the child writes them
  // in call order and reports each write to `done`. A blocked write blocks only that thread.
  void write_later(std::string bytes, std::function<void(base::Status)> done);

  // Ends the child unless it has already been collected (its id may name another process by
  // then).
  base::Status kill();

  // Waits for the child to end and collects it; its input is closed then (at once, or after
  // a write in progress has failed).
  base::Result<ExitStatus> wait();

 private:
  struct Write {
    std::string bytes;
    std::function<void(base::Status)> done;
  };
  void write_queued();
  void close_input();

  const pid_t pid_;
  std::mutex state_mutex_;
  bool collected_ = false;  // guarded by state_mutex_
  std::mutex writes_mutex_;
  std::deque<Write> writes_;   // guarded by writes_mutex_
  bool writing_ = false;       // guarded by writes_mutex_: a writer thread is running
  bool input_closed_ = false;  // guarded by writes_mutex_
  UniqueFd stdin_;             // used by the one writer thread at a time
};

// find(pid) and take(pid) answer null for an unknown id.
class ChildTable : public base::LockedMap<pid_t, std::shared_ptr<RunningChild>> {
 public:
  // Adds the child, replacing an entry with the same id.
  void insert(std::shared_ptr<RunningChild> child) {
    const pid_t pid = child->pid();
    put(pid, std::move(child));
  }
  // Removes the entry only if it is still `child` (an id can be reused by a later child).
  void remove(const RunningChild& child) { remove_if_holding(child.pid(), &child); }
  // Every child in the table.
  std::vector<std::shared_ptr<RunningChild>> all() const { return values(); }
};

}  // namespace shell::process
