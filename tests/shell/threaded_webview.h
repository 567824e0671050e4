#pragma once
// A web view for the process tests that records the scripts sent to it from any thread (the
// threads of background children send them), and the messages of a channel's scripts.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "bridge/webview_handle.h"

namespace shell::process::test_support {

class ThreadedWebview : public bridge::WebviewHandle {
 public:
  explicit ThreadedWebview(std::string label = "main") : label_(std::move(label)) {}

  const std::string& label() const override { return label_; }
  std::string window_label() const override { return label_; }
  base::Status evaluate_script(std::string script) override {
    std::lock_guard lock(mutex_);
    if (gone_) return base::fail("gone");
    scripts_.push_back(std::move(script));
    changed_.notify_all();
    return {};
  }
  // From now on scripts fail, as for a page that is gone.
  void go_away() {
    std::lock_guard lock(mutex_);
    gone_ = true;
  }
  // Waits (a minute at most) until some script contains `text`; all scripts so far.
  std::vector<std::string> wait_for(const std::string& text) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(60), [&] {
      for (const auto& script : scripts_) {
        if (script.find(text) != std::string::npos) return true;
      }
      return false;
    });
    return scripts_;
  }

 private:
  const std::string label_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> scripts_;
  bool gone_ = false;
};

// The messages of the scripts, in order, without the delivery around them.
inline std::vector<std::string> messages(const std::vector<std::string>& scripts) {
  std::vector<std::string> found;
  for (const auto& script : scripts) {
    const auto start = script.find("{ message: ");
    const auto end = script.rfind(", index: ");
    if (start != std::string::npos && end != std::string::npos) {
      found.push_back(script.substr(start + 11, end - start - 11));
    }
  }
  return found;
}

}  // namespace shell::process::test_support
