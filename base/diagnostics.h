#pragma once
// Diagnostic lines on standard error that a page can cause: a call with a wrong invoke key, a
// download, a shell warning. A page may cause them as often as it likes, so each kind of line
// is throttled: a burst of lines a second passes, later lines of that kind within the second
// are held back and counted, and the count goes with the next line of the kind that passes:
//   LINE + " (N more since the last report)"
// Lines of one kind never hold back lines of another.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// Receives one diagnostic line, without its line end.
using DiagnosticSink = std::function<void(std::string_view line)>;
// Writes the line and a line end to standard error at once.
void write_to_stderr(std::string_view line);

// The clock lines are throttled by.
using DiagnosticClock = std::function<std::chrono::steady_clock::time_point()>;

// A kind of line and how many of it pass in one second.
struct DiagnosticKind {
  std::string_view name;
  std::size_t burst;
};

// Passes lines to a sink, throttled by kind. Safe to use from any thread; the sink is called
// with no lock held.
class ThrottledSink {
 public:
  static constexpr std::chrono::seconds kInterval{1};

  // An empty sink or clock stands for standard error and the steady clock.
  explicit ThrottledSink(DiagnosticSink sink = {}, DiagnosticClock clock = {});
  void write(const DiagnosticKind& kind, std::string_view line);

 private:
  struct KindState {
    std::chrono::steady_clock::time_point second_began;
    std::size_t passed = 0;  // in the second that began at second_began
    std::size_t held_back = 0;
  };
  // The text to pass for `line` at `now`, or nothing while lines of its kind are held back.
  std::optional<std::string> admit(const DiagnosticKind& kind, std::string_view line,
                                   std::chrono::steady_clock::time_point now);

  const DiagnosticSink sink_;
  const DiagnosticClock clock_;
  std::mutex mutex_;
  std::map<std::string, KindState, std::less<>> kinds_;
};

// Writes a line of `kind` to standard error through the program's one throttled sink.
void write_diagnostic(const DiagnosticKind& kind, std::string_view line);

}  // namespace base
