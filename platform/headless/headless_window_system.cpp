#include "platform/headless/headless_window_system.h"

#include <algorithm>

namespace platform::headless {

void HeadlessWindow::request_close() {
  system_.close(this);
}

base::Result<webhost::Window*> HeadlessWindowSystem::create_window(
    const webhost::WindowAttributes& attributes, const webhost::RgbaImage& icon) {
  std::lock_guard lock(mutex_);
  windows_.push_back(std::make_unique<HeadlessWindow>(*this, attributes, icon));
  return windows_.back().get();
}

base::Result<webhost::Webview*> HeadlessWindowSystem::create_webview(
    webhost::Window& window, const webhost::WindowAttributes&, webhost::WebviewSpec spec) {
  auto& parent = static_cast<HeadlessWindow&>(window);
  parent.set_webview(std::make_unique<HeadlessWebview>(std::move(spec)));
  return static_cast<webhost::Webview*>(parent.webview());
}

int HeadlessWindowSystem::run(webhost::LoopHandler& handler) {
  handler_ = &handler;
  running_ = true;
  handler.on_ready();
  while (running_) {
    {
      std::lock_guard lock(mutex_);
      if (windows_.empty() && tasks_.empty()) break;
    }
    next_task()();
  }
  running_ = false;
  handler.on_exit();
  return 0;
}

std::function<void()> HeadlessWindowSystem::next_task() {
  std::unique_lock lock(mutex_);
  posted_.wait(lock, [&] { return !tasks_.empty(); });
  auto task = std::move(tasks_.front());
  tasks_.pop_front();
  return task;
}

void HeadlessWindowSystem::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  posted_.notify_one();
}

std::vector<HeadlessWindow*> HeadlessWindowSystem::windows() const {
  std::lock_guard lock(mutex_);
  std::vector<HeadlessWindow*> open;
  for (const auto& window : windows_) open.push_back(window.get());
  return open;
}

HeadlessWindow* HeadlessWindowSystem::find(std::string_view label) const {
  std::lock_guard lock(mutex_);
  for (const auto& window : windows_) {
    if (window->label() == label) return window.get();
  }
  return nullptr;
}

void HeadlessWindowSystem::close(HeadlessWindow* window) {
  bool last = false;
  {
    std::lock_guard lock(mutex_);
    std::erase_if(windows_, [&](const auto& owned) { return owned.get() == window; });
    last = windows_.empty();
  }
  if (last && running_ && !handler_->on_exit_requested()) running_ = false;
}

}  // namespace platform::headless
