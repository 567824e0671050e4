#pragma once
// A web view for the process tests that records the scripts sent to it from any thread (the
// threads of background children send them), and the messages of a channel's scripts.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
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

// The messages of a batch delivery script (Channel::send_json_batch): its list, the last
// argument of the call; nothing for another script.
inline std::optional<std::vector<std::string>> batch_messages(const std::string& script) {
  const auto call = script.find("})(");
  const auto list = script.find(", [", call);
  const auto end = script.rfind("]);");
  if (call == std::string::npos || list == std::string::npos || end == std::string::npos) {
    return std::nullopt;
  }
  auto parsed = base::parse_json(std::string_view(script).substr(list + 2, end - list - 1));
  if (!parsed || !parsed->is_array()) return std::nullopt;
  std::vector<std::string> found;
  for (const auto& each : *parsed) found.push_back(base::json_text(each));
  return found;
}

// The messages of the scripts, in order, without the delivery around them.
inline std::vector<std::string> messages(const std::vector<std::string>& scripts) {
  std::vector<std::string> found;
  for (const auto& script : scripts) {
    if (auto batch = batch_messages(script)) {
      found.insert(found.end(), batch->begin(), batch->end());
      continue;
    }
    const auto start = script.find("{ message: ");
    const auto end = script.rfind(", index: ");
    if (start != std::string::npos && end != std::string::npos) {
      found.push_back(script.substr(start + 11, end - start - 11));
    }
  }
  return found;
}

}  // namespace shell::process::test_support
