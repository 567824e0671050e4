#pragma once
// The running children of the shell facility by process id, each with the web view that
// started it. The table's lock is held only to look up, insert and remove; writing to a child
// and ending it happen after the lock is released, so a child that does not read its input
// blocks no other call.
//
// Each child leads a process group of its own, so ending it ends what it started too (unless a
// descendant left the group).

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

class ThreadSet;

// Who started a child: the label of the calling web view, and whether the page holds its id
// (spawn) or only waits for its end (execute).
struct ChildOwner {
  std::string webview;
  bool addressable = true;
};

class RunningChild : public std::enable_shared_from_this<RunningChild> {
 public:
  RunningChild(pid_t pid, UniqueFd stdin_pipe, ChildOwner owner = {},
               std::shared_ptr<ThreadSet> threads = nullptr)
      : pid_(pid),
        owner_(std::move(owner)),
        threads_(std::move(threads)),
        stdin_(std::move(stdin_pipe)) {}

  pid_t pid() const { return pid_; }
  const ChildOwner& owner() const { return owner_; }

  // Queues `bytes` for the child's standard input; a writer thread of the child writes them
  // in call order and reports each write to `done`. A blocked write blocks only that thread.
  void write_later(std::string bytes, std::function<void(base::Status)> done);

  // Ends the child and its process group unless it has already been collected (its id may
  // name another process by then).
  base::Status kill();

  // What else must stop when the host ends the child (its page is gone, the application
  // ends); set once, before the child is entered in a table.
  void on_host_end(std::function<void()> stop) { host_end_ = std::move(stop); }
  // Ends the child for the host: kill, then what on_host_end named.
  void end_for_host();

  // Waits for the child to end and collects it; its input is closed then (at once, or after
  // a write in progress has failed).
  base::Result<ExitStatus> wait();

 private:
  struct Write {
    std::string bytes;
    std::function<void(base::Status)> done;
  };
  base::Status start_writer_thread();
  void write_queued();
  void close_input();

  const pid_t pid_;
  const ChildOwner owner_;
  const std::shared_ptr<ThreadSet> threads_;  // null: the writer thread is detached
  std::function<void()> host_end_;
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
  // The child `pid` as the web view `webview` may address it: null for an unknown id, an id the
  // page does not hold, and another web view's child, alike.
  std::shared_ptr<RunningChild> find_for(pid_t pid, const std::string& webview) const;
  // The same, taken out of the table.
  std::shared_ptr<RunningChild> take_for(pid_t pid, const std::string& webview);
  // Ends (end_for_host) every child the web view started; they leave the table as they are
  // collected.
  void end_started_by(const std::string& webview) const;
  // Ends every child, and refuses every child inserted from then on.
  void end_all();

  // Adds the child, replacing an entry with the same id; false (and nothing added) once
  // end_all has run, so that the caller ends the child itself.
  bool insert(std::shared_ptr<RunningChild> child);
  // Removes the entry only if it is still `child` (an id can be reused by a later child).
  void remove(const RunningChild& child) { remove_if_holding(child.pid(), &child); }
  // Every child in the table.
  std::vector<std::shared_ptr<RunningChild>> all() const { return values(); }

 private:
  std::mutex ending_mutex_;
  bool ending_ = false;  // guarded by ending_mutex_
};

}  // namespace shell::process
