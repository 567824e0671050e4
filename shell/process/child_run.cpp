#include "shell/process/child_run.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/latch.h"
#include "shell/process/line_cutter.h"
#include "shell/process/pipe_reading.h"
#include "shell/process/thread_set.h"

namespace shell::process {

namespace {

// Batches of output the forwarder may have waiting in the loop before it waits for the loop:
// while the loop has not taken one, the next grows.
constexpr int kMaxBatchesInFlight = 1;
// The output text a child's readers may have queued for the forwarder: past it they wait, so a
// child that prints faster than its page takes the output is slowed by its pipe instead of
// filling the host's memory. It is also the most one batch carries.
constexpr std::size_t kMaxQueuedBytes = std::size_t{256} * 1024;

constexpr std::string_view kStdout = "Stdout";
constexpr std::string_view kStderr = "Stderr";
constexpr std::string_view kError = "Error";
constexpr std::string_view kTerminated = "Terminated";

// One event of a background child, as the JSON text its channel message carries.
struct QueuedEvent {
  std::string text;
  bool terminated = false;
};

QueuedEvent queued(const base::Json& event) {
  return {base::json_text(event), event["event"].get_ref<const std::string&>() == kTerminated};
}

// The events of one background child on their way to the forwarder, which takes all that are
// queued at once, so that a burst of lines reaches the page in one evaluation.
class EventQueue {
 public:
  // Waits for room; false once the queue is closed (the event is dropped). An event larger
  // than the room goes alone.
  bool push(const base::Json& event) {
    QueuedEvent next = queued(event);
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] {
      return held_.empty() || held_bytes_ + next.text.size() <= kMaxQueuedBytes || closed_;
    });
    if (closed_) return false;
    held_bytes_ += next.text.size();
    held_.push_back(std::move(next));
    // The forwarder waits only for a first event: waking it for each line of a burst would
    // cost a thread switch per line.
    if (held_.size() == 1) ready_.notify_all();
    return true;
  }
  // Every event queued, in order, once there is one; empty once `finish` was called and the
  // queue is empty.
  std::vector<QueuedEvent> pop_all() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return !held_.empty() || finished_; });
    std::vector<QueuedEvent> events = std::move(held_);
    held_.clear();
    held_bytes_ = 0;
    room_.notify_all();
    return events;
  }
  // No more events will come.
  void finish() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    ready_.notify_all();
  }
  // The page is gone: producers stop waiting and drop what they have.
  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    held_.clear();
    held_bytes_ = 0;
    room_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable room_;
  std::condition_variable ready_;
  std::vector<QueuedEvent> held_;
  std::size_t held_bytes_ = 0;
  bool finished_ = false;
  bool closed_ = false;
};

// Counts the batches handed to the loop that the loop has not taken yet.
class ScriptPacer {
 public:
  void sent(bridge::WebviewHandle& webview, const std::shared_ptr<ScriptPacer>& self) {
    {
      std::lock_guard lock(mutex_);
      ++in_flight_;
    }
    webview.after_pending_scripts([self] {
      std::lock_guard lock(self->mutex_);
      --self->in_flight_;
      self->taken_.notify_all();
    });
  }
  void wait_for_room() {
    std::unique_lock lock(mutex_);
    taken_.wait(lock, [&] { return in_flight_ < kMaxBatchesInFlight || stopped_; });
  }
  // The loop may no longer take scripts (the application is ending): no more waiting for it.
  void stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    taken_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable taken_;
  int in_flight_ = 0;
  bool stopped_ = false;
};

// What the threads of one background child share.
struct Background {
  std::shared_ptr<RunningChild> child;
  std::shared_ptr<ChildTable> table;
  std::shared_ptr<bridge::Channel> channel;
  OutputEncoding encoding;
  EventQueue events;
  base::Latch readers_done{2};
  std::shared_ptr<ScriptPacer> pacer = std::make_shared<ScriptPacer>();
};

base::Json line_event(std::string_view kind, const OutputEncoding& encoding,
                      std::string_view bytes) {
  auto decoded = decode_output(encoding, bytes);
  if (!decoded) return process_event(kError, decoded.message());
  return process_event(kind, std::move(decoded).value());
}

// Reads one output stream to its end and queues its lines (or chunks in raw mode).
void read_stream(Background& run, UniqueFd pipe, std::string_view kind) {
  const bool raw = run.encoding.kind == OutputEncoding::Kind::Raw;
  LineCutter cutter;
  std::array<char, kReadBuffer> buffer{};
  bool open = true;
  while (open) {
    const ssize_t got = read_some(pipe.get(), buffer.data(), buffer.size());
    if (got < 0) {
      run.events.push(process_event(kError, system_error_text(static_cast<int>(-got))));
      break;
    }
    const std::string_view chunk(buffer.data(), static_cast<std::size_t>(got));
    if (raw) {
      if (got > 0) open = run.events.push(line_event(kind, run.encoding, chunk));
      open = open && got > 0;
      continue;
    }
    const auto lines = got > 0 ? cutter.feed(chunk) : cutter.finish();
    for (const std::string& line : lines)
      open = open && run.events.push(line_event(kind, run.encoding, line));
    open = open && got > 0;
  }
  // A reader that stops early (page gone) still drains the pipe, so the child is not stuck.
  while (read_some(pipe.get(), buffer.data(), buffer.size()) > 0) {
  }
  pipe.reset();
  run.readers_done.count_down();
}

// Waits for the child, then for both readers, then queues Terminated.
void wait_child(Background& run) {
  auto status = run.child->wait();
  run.readers_done.wait();
  if (status) {
    run.events.push(process_event(kTerminated, exit_payload(*status)));
  } else {
    run.events.push(process_event(kError, status.message()));
  }
  run.events.finish();
}

// Sends the events in order, the events the readers queued meanwhile in one batch (one script
// for the page); ends the child when the page can no longer receive them.
void forward_events(Background& run) {
  bool page_gone = false;
  while (true) {
    // Events queue up while the loop has not taken the last batch, into the next one.
    if (!page_gone) run.pacer->wait_for_room();
    auto batch = run.events.pop_all();
    if (batch.empty()) break;
    std::vector<std::string> texts;
    texts.reserve(batch.size());
    for (QueuedEvent& event : batch) {
      if (event.terminated) run.table->remove(*run.child);
      texts.push_back(std::move(event.text));
    }
    if (page_gone) continue;
    if (!run.channel->send_json_batch(std::move(texts))) {
      page_gone = true;
      run.table->remove(*run.child);
      (void)run.child->kill();
      run.events.close();
      continue;
    }
    run.pacer->sent(*run.channel->webview(), run.pacer);
  }
  run.channel.reset();  // the page's channel gets its end marker
}

base::Result<base::Json> run_to_completion(const LaunchSpec& spec, const OutputEncoding& encoding,
                                           const ChildRuns& runs, const std::string& webview) {
  auto started = start_child(spec);
  if (!started) return started.error();
  started->stdin_pipe.reset();
  std::string out, err;
  auto child = std::make_shared<RunningChild>(started->pid, UniqueFd(), ChildOwner{webview, false});
  if (!runs.table->insert(child)) (void)child->kill();
  base::Status collected =
      collect_output(started->pid, started->stdout_pipe.get(), started->stderr_pipe.get(), out, err,
                     [&child] { (void)child->kill(); });
  started->stdout_pipe.reset();
  started->stderr_pipe.reset();
  auto status = child->wait();
  runs.table->remove(*child);
  if (!collected) return collected.error();
  if (!status) return status.error();
  auto out_value = decode_output(encoding, out);
  if (!out_value) return out_value.error();
  auto err_value = decode_output(encoding, err);
  if (!err_value) return err_value.error();
  base::Json result = exit_payload(*status);
  result["stdout"] = std::move(out_value).value();
  result["stderr"] = std::move(err_value).value();
  return result;
}

}  // namespace

base::Json process_event(std::string_view kind, base::Json payload) {
  base::Json event = base::Json::object();
  event["event"] = std::string(kind);
  event["payload"] = std::move(payload);
  return event;
}

base::Json exit_payload(const ExitStatus& status) {
  base::Json payload = base::Json::object();
  payload["code"] = status.code ? base::Json(*status.code) : base::Json();
  payload["signal"] = status.signal ? base::Json(*status.signal) : base::Json();
  return payload;
}

bool ExecuteSlots::take() {
  std::size_t running = running_.load();
  do {
    if (running >= most_) return false;
  } while (!running_.compare_exchange_weak(running, running + 1));
  return true;
}

void ExecuteSlots::give_back() {
  running_.fetch_sub(1);
}

std::string ExecuteSlots::refusal() const {
  return "execute runs at most " + std::to_string(most_) +
         " programs at once; try again once one has ended";
}

bool end_every_child(const ChildRuns& runs, std::chrono::milliseconds patience) {
  runs.table->end_all();
  return runs.threads->join_all(patience);
}

void execute_child(LaunchSpec spec, OutputEncoding encoding,
                   const std::shared_ptr<ExecuteSlots>& slots, const ChildRuns& runs,
                   std::string webview, ExecuteDone done) {
  if (!slots->take()) return done(base::fail(slots->refusal()));
  auto shared_done = std::make_shared<ExecuteDone>(std::move(done));
  auto started = runs.threads->start(
      "shell execute", [spec = std::move(spec), encoding = std::move(encoding), slots, runs,
                        webview = std::move(webview), shared_done] {
        auto result = run_to_completion(spec, encoding, runs, webview);
        // The slot is free before the answer, so that a call made on it is not
        // refused.
        slots->give_back();
        (*shared_done)(std::move(result));
      });
  if (!started) {
    slots->give_back();
    (*shared_done)(started.error());
  }
}

base::Result<pid_t> spawn_child(const LaunchSpec& spec, OutputEncoding encoding,
                                const ChildRuns& runs, std::string webview,
                                std::shared_ptr<bridge::Channel> channel) {
  auto started = start_child(spec);
  if (!started) return started.error();
  auto run = std::make_shared<Background>();
  run->child = std::make_shared<RunningChild>(started->pid, std::move(started->stdin_pipe),
                                              ChildOwner{std::move(webview), true}, runs.threads);
  // Ended by the host, the child's page no longer gets its events, and the forwarder no longer
  // waits for a loop that may have stopped.
  run->child->on_host_end([weak = std::weak_ptr<Background>(run)] {
    if (auto ending = weak.lock()) {
      ending->events.close();
      ending->pacer->stop();
    }
  });
  run->table = runs.table;
  run->channel = std::move(channel);
  run->encoding = std::move(encoding);
  const bool entered = run->table->insert(run->child);
  auto out = std::make_shared<UniqueFd>(std::move(started->stdout_pipe));
  auto err = std::make_shared<UniqueFd>(std::move(started->stderr_pipe));
  // The forwarder first, so that whatever the others queue is taken; the waiter last, as it
  // collects the child.
  base::Status threads = entered
                             ? runs.threads->start("shell forward", [run] { forward_events(*run); })
                             : base::fail(std::string(kEnding));
  int readers = 0;
  for (const auto& stream : {std::pair{out, kStdout}, std::pair{err, kStderr}}) {
    if (!threads) break;
    threads = runs.threads->start("shell read", [run, stream] {
      read_stream(*run, std::move(*stream.first), stream.second);
    });
    if (threads) ++readers;
  }
  if (threads) threads = runs.threads->start("shell wait", [run] { wait_child(*run); });
  if (!threads) {
    // No child is left running unreported: it is ended and collected here.
    run->table->remove(*run->child);
    run->events.close();
    (void)run->child->kill();
    (void)run->child->wait();
    for (int missing = readers; missing < 2; ++missing) run->readers_done.count_down();
    run->events.finish();
    return threads.error();
  }
  return started->pid;
}

}  // namespace shell::process
