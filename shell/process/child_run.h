#pragma once
// Running children for the page: to completion (execute), or in the background with their
// output streamed as process events (spawn).
//
// A background child has two output readers, a waiter and a forwarder, each on a thread of its
// own, so no pipe is ever read on the loop thread or blocks the task pool. The readers hand
// events to the forwarder through a queue that holds one event: while the page is behind, a
// reader waits, the child's pipe fills and the child waits on its writes, so memory stays
// bounded whatever the child prints. The waiter sends Terminated only once both readers have
// stopped, so every output event comes before it. The forwarder sends the events in order and
// paces itself on the web view's script queue; when the page is gone it ends the child.
//
// Every thread is one of the runs' ThreadSet and every running child is in their table, so
// that the application can end all children and join every thread when it ends
// (end_every_child), and a web view's children can be ended when its document goes.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "base/json.h"
#include "base/result.h"
#include "bridge/channel.h"
#include "shell/process/child_table.h"
#include "shell/process/launch.h"
#include "shell/process/output_encoding.h"
#include "shell/process/thread_set.h"

namespace shell::process {

// The most output execute collects from each stream. A program that prints more is ended and
// the call fails with kOutputTooLarge, so that it cannot make the host hold gigabytes.
inline constexpr std::size_t kMaxCollectedBytes = std::size_t{64} << 20;
inline constexpr std::string_view kOutputTooLarge =
    "the program's output exceeds 67108864 bytes; it was ended";

// The answer of execute: {code, signal, stdout, stderr}.
using ExecuteDone = std::function<void(base::Result<base::Json>)>;

// The most programs execute runs at once. Each run holds a thread that waits for its program,
// so without a bound a page starting programs that do not end would add threads without end.
inline constexpr std::size_t kMaxExecuting = 64;

// Counts the runs of execute under way; a call past the limit is refused with refusal().
class ExecuteSlots {
 public:
  explicit ExecuteSlots(std::size_t most = kMaxExecuting) : most_(most) {}
  // Takes a slot for one run; false when all are taken.
  bool take();
  // Gives back a slot taken for a run that has ended.
  void give_back();
  // The text of a refused call.
  std::string refusal() const;

 private:
  const std::size_t most_;
  std::atomic<std::size_t> running_{0};
};

// What the shell's runs share: the table of running children and the threads that watch them.
struct ChildRuns {
  std::shared_ptr<ChildTable> table = std::make_shared<ChildTable>();
  std::shared_ptr<ThreadSet> threads = std::make_shared<ThreadSet>();
};

// Takes a slot of `slots` (refusing the call when none is free) and starts the child on a
// thread of its own (not the task pool: a program that never ends must not hold a pool
// worker), with its input closed at once, collects both outputs and its exit, gives the slot
// back and reports the result (or the failure text) to `done`. The child is in the table,
// started by `webview` but not addressable by its id, until it is collected.
//
// The answer comes once the child has exited and what it wrote has been read: a process it
// left behind that still holds its output open does not hold the answer back.
void execute_child(LaunchSpec spec, OutputEncoding encoding,
                   const std::shared_ptr<ExecuteSlots>& slots, const ChildRuns& runs,
                   std::string webview, ExecuteDone done);

// Starts the child, enters it in the table as started by `webview` and streams its events on
// `channel`. Answers the child's process id, or the system's text when it cannot be started.
base::Result<pid_t> spawn_child(const LaunchSpec& spec, OutputEncoding encoding,
                                const ChildRuns& runs, std::string webview,
                                std::shared_ptr<bridge::Channel> channel);

// Ends every child (and its process group), refuses new ones, and joins every thread of the
// runs, waiting up to `patience` for them; whether every thread was joined.
bool end_every_child(const ChildRuns& runs, std::chrono::milliseconds patience);

// The JSON of a process event: {"event": kind, "payload": payload}.
base::Json process_event(std::string_view kind, base::Json payload);
// {"code": code or null, "signal": signal or null}.
base::Json exit_payload(const ExitStatus& status);

}  // namespace shell::process
