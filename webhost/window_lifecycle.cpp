/*
 * Owns the open windows and passes their events to the application's handler between begin and
 * end_loop. A backend reports a window's end and then calls window_gone, which frees it and ends
 * the loop after the last one unless the handler objects.
 */
#include "webhost/window_lifecycle.h"

namespace webhost {

WindowLifecycle::~WindowLifecycle() = default;

std::vector<Window*> WindowLifecycle::open_windows() const {
  std::vector<Window*> open;
  for (const auto& window : windows_) open.push_back(window.get());
  return open;
}

Window* WindowLifecycle::find_window(std::string_view label) const {
  for (const auto& window : windows_) {
    if (window->label() == label) return window.get();
  }
  return nullptr;
}

void WindowLifecycle::begin(LoopHandler& handler) {
  handler_ = &handler;
  running_ = true;
}

bool WindowLifecycle::report(const WindowEvent& event) {
  // Testing running_ first also keeps handler_ from being used while it is still null.
  return running_ && handler_->on_window_event(event);
}

void WindowLifecycle::report_webview_destroyed(const Webview& webview) {
  if (running_) handler_->on_webview_destroyed(webview);
}

void WindowLifecycle::window_gone(const Window* window) {
  auto found = std::find_if(windows_.begin(), windows_.end(),
                            [&](const auto& owned) { return owned.get() == window; });
  if (found == windows_.end()) return;
  // Out of the list first: freeing a window may call back into the window system.
  auto gone = std::move(*found);
  windows_.erase(found);
  gone.reset();
  if (windows_.empty() && running_ && !handler_->on_exit_requested()) end_loop();
}

void WindowLifecycle::destroy_all_windows() {
  // Walks a copy, because destroy can change windows_. A pointer in the copy may already be freed,
  // so it is only compared until it is found again.
  for (Window* window : open_windows()) {
    const bool still_open = std::any_of(windows_.begin(), windows_.end(),
                                        [&](const auto& owned) { return owned.get() == window; });
    if (still_open) window->destroy();
  }
}

void WindowLifecycle::end_loop() {
  // Cleared first, so nothing raised during on_exit or stop_loop reaches the handler.
  running_ = false;
  handler_->on_exit();
  stop_loop();
}

}  // namespace webhost
