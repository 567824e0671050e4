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

// A web view record: what it was created with and the scripts evaluated in it.
class HeadlessWebview final : public webhost::Webview {
 public:
  explicit HeadlessWebview(webhost::WebviewSpec spec) : spec_(std::move(spec)) {}
  const std::string& label() const override { return spec_.label; }
  std::string url() const override { return spec_.url; }
  void evaluate_script(const std::string& script) override { evaluated_.push_back(script); }

  const webhost::WebviewSpec& spec() const { return spec_; }
  const std::vector<std::string>& evaluated() const { return evaluated_; }

 private:
  webhost::WebviewSpec spec_;
  std::vector<std::string> evaluated_;
};

class HeadlessWindow final : public webhost::Window {
 public:
  HeadlessWindow(HeadlessWindowSystem& system, webhost::WindowAttributes attributes,
                 webhost::RgbaImage icon)
      : system_(system), attributes_(std::move(attributes)), icon_(std::move(icon)) {}

  const std::string& label() const override { return attributes_.label; }
  void request_close() override;

  const webhost::WindowAttributes& attributes() const { return attributes_; }
  const webhost::RgbaImage& icon() const { return icon_; }
  HeadlessWebview* webview() const { return webview_.get(); }
  void set_webview(std::unique_ptr<HeadlessWebview> webview) { webview_ = std::move(webview); }

 private:
  HeadlessWindowSystem& system_;
  webhost::WindowAttributes attributes_;
  webhost::RgbaImage icon_;
  std::unique_ptr<HeadlessWebview> webview_;
};

class HeadlessWindowSystem final : public webhost::WindowSystem {
 public:
  base::Result<webhost::Window*> create_window(const webhost::WindowAttributes& attributes,
                                               const webhost::RgbaImage& icon) override;
  base::Result<webhost::Webview*> create_webview(webhost::Window& window,
                                                 const webhost::WindowAttributes& attributes,
                                                 webhost::WebviewSpec spec) override;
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
