/*
 * Throttles diagnostic lines by kind on their way to a sink. A write reads the clock, lets admit
 * update the kind's counters under the mutex, and calls the sink only after that lock is released.
 */
#include "base/diagnostics.h"

#include <cstdio>
#include <utility>

namespace base {

void write_to_stderr(std::string_view line) {
  // Joined first, so that a single fwrite carries the line and its end together.
  std::string text(line);
  text.push_back('\n');
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

ThrottledSink::ThrottledSink(DiagnosticSink sink, DiagnosticClock clock)
    : sink_(sink ? std::move(sink) : DiagnosticSink(write_to_stderr)),
      clock_(clock ? std::move(clock) : DiagnosticClock(std::chrono::steady_clock::now)) {}

void ThrottledSink::write(const DiagnosticKind& kind, std::string_view line) {
  if (auto text = admit(kind, line, clock_())) sink_(*text);
}

std::optional<std::string> ThrottledSink::admit(const DiagnosticKind& kind, std::string_view line,
                                                std::chrono::steady_clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto found = kinds_.find(kind.name);
  if (found == kinds_.end()) {
    found = kinds_.emplace(std::string(kind.name), KindState{now, 0, 0}).first;
  }
  KindState& state = found->second;
  // A new second starts with the first line to arrive after the old one is over. held_back is
  // kept, so that line can report it.
  if (now - state.second_began >= kInterval) {
    state.second_began = now;
    state.passed = 0;
  }
  // With a burst of 2, four lines at once pass two and hold two; a line one second later ends in
  // "(2 more since the last report)".
  if (state.passed >= kind.burst) {
    ++state.held_back;
    return std::nullopt;
  }
  ++state.passed;
  std::string text(line);
  if (state.held_back > 0) {
    text += " (" + std::to_string(state.held_back) + " more since the last report)";
  }
  state.held_back = 0;
  return text;
}

void write_diagnostic(const DiagnosticKind& kind, std::string_view line) {
  // Never destroyed: a worker may still write while the program exits.
  static ThrottledSink* const sink = new ThrottledSink();
  sink->write(kind, line);
}

}  // namespace base
