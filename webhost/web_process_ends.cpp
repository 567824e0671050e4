/*
 * Words the reports of an ended web process and decides, from the recent ends, whether its page is
 * loaded again.
 */
#include "webhost/web_process_ends.h"

#include "webhost/webview_failures.h"

namespace webhost {

std::string_view web_process_end_text(WebProcessEnd end) {
  // The enum value is the index, so the texts must be in the order of WebProcessEnd.
  return kWebProcessEndTexts[static_cast<std::size_t>(end)];
}

bool WebProcessEnds::reload_after_end() {
  const auto now = clock_();
  while (!recent_.empty() && now - recent_.front() >= kReloadWindow) recent_.pop_front();
  // The current end is counted before the comparison, so the end that brings the count to
  // kMaxEndsInWindow is refused a reload. Refused ends stay in the list too.
  recent_.push_back(now);
  return recent_.size() < kMaxEndsInWindow;
}

std::string web_process_end_line(WebProcessEnd end, bool reloaded) {
  std::string message(web_process_end_text(end));
  if (reloaded) return message + "; the page is loaded again";
  return message + "; the page is not loaded again, its process ended " +
         std::to_string(kMaxEndsInWindow) + " times within " +
         std::to_string(kReloadWindow.count()) + " s";
}

void write_web_process_end(WebProcessEnd end, bool reloaded) {
  write_webview_failure(WebviewFailure::WebProcess, web_process_end_line(end, reloaded));
}

std::string web_process_end_page(WebProcessEnd end) {
  return "<!doctype html><meta charset=\"utf-8\"><title>Page stopped</title><p>The page stopped: " +
         std::string(web_process_end_text(end)) + " " + std::to_string(kMaxEndsInWindow) +
         " times within " + std::to_string(kReloadWindow.count()) +
         " seconds, so it is not loaded again.</p>";
}

}  // namespace webhost
