#pragma once
// A web view whose web process ends under its page (it crashed, ran out of memory or was
// killed). The page is gone with everything it was waiting for; the web view loads it again,
// unless its process has ended that often in a short time that the page itself seems to end it:
// then the web view shows why it stopped instead, so that a crashing page cannot keep the
// program reloading it. Each end writes one line to standard error.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "base/diagnostics.h"

namespace webhost {

// Why a web process ended; the position of a text in kWebProcessEndTexts is the reason's code.
// BrowserExited is the end of a runtime's browser process, which takes every page of its
// environment with it.
enum class WebProcessEnd : std::uint8_t { Crashed, MemoryLimit, Terminated, BrowserExited };
inline constexpr std::array<std::string_view, 4> kWebProcessEndTexts = {
    "the web process crashed",
    "the web process exceeded its memory limit",
    "the web process was terminated",
    "the web view's browser process exited",
};
static_assert(kWebProcessEndTexts.size() ==
              static_cast<std::size_t>(WebProcessEnd::BrowserExited) + 1);

// The text of an end.
std::string_view web_process_end_text(WebProcessEnd end);

// A page whose process ends this many times within kReloadWindow is not loaded again.
inline constexpr std::size_t kMaxEndsInWindow = 3;
inline constexpr std::chrono::seconds kReloadWindow{60};

// The ends of one web view's web process, and whether the page is loaded again after each.
class WebProcessEnds {
 public:
  explicit WebProcessEnds(base::DiagnosticClock clock = std::chrono::steady_clock::now)
      : clock_(std::move(clock)) {}

  // Records an end now; true when the page is to be loaded again.
  bool reload_after_end();

 private:
  base::DiagnosticClock clock_;
  std::deque<std::chrono::steady_clock::time_point> recent_;
};

// The line for an end: what ended, and what the web view does about it.
std::string web_process_end_line(WebProcessEnd end, bool reloaded);
// Writes that line to standard error, as the other web view failures are.
void write_web_process_end(WebProcessEnd end, bool reloaded);
// The page the web view shows instead of loading the page again.
std::string web_process_end_page(WebProcessEnd end);

}  // namespace webhost
