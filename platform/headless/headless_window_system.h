#pragma once
// The headless window system: an in-process fake for tests. Windows are records; the
// loop runs posted tasks on the calling thread until the last window closes.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "webhost/window_system.h"

namespace platform::headless {

class HeadlessWindowSystem;

class HeadlessWindow final : public webhost::Window {
 public:
  HeadlessWindow(HeadlessWindowSystem& system, webhost::WindowAttributes attributes,
                 webhost::RgbaImage icon)
      : system_(system), attributes_(std::move(attributes)), icon_(std::move(icon)) {}

  const std::string& label() const override { return attributes_.label; }
  void request_close() override;

  const webhost::WindowAttributes& attributes() const { return attributes_; }
  const webhost::RgbaImage& icon() const { return icon_; }

 private:
  HeadlessWindowSystem& system_;
  webhost::WindowAttributes attributes_;
  webhost::RgbaImage icon_;
};

class HeadlessWindowSystem final : public webhost::WindowSystem {
 public:
  base::Result<webhost::Window*> create_window(const webhost::WindowAttributes& attributes,
                                               const webhost::RgbaImage& icon) override;
  int run(webhost::LoopHandler& handler) override;
  void post(std::function<void()> task) override;

  // Windows currently open, in creation order.
  std::vector<HeadlessWindow*> windows() const;
  HeadlessWindow* find(std::string_view label) const;

  void close(HeadlessWindow* window);

 private:
  std::function<void()> next_task();

  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::unique_ptr<HeadlessWindow>> windows_;
  webhost::LoopHandler* handler_ = nullptr;
  bool running_ = false;
};

}  // namespace platform::headless
