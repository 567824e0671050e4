#pragma once
// A window host for tests: records the windows and web views a command asks for and runs
// the deferred tasks when the test says so. It opens nothing.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "commands/call.h"
#include "webhost/window_attributes.h"
#include "webhost/window_state.h"

namespace support {

// A window host that records what is asked of it and runs the deferred tasks on demand.
struct RecordingWindowHost final : commands::WindowHost {
  base::Status open_window(const webhost::WindowAttributes& attributes,
                           bool with_webview) override {
    opened.push_back({attributes, with_webview});
    return {};
  }
  base::Status open_webview(const std::string& window_label,
                            const webhost::WindowAttributes& attributes,
                            const webhost::WebviewBounds& bounds) override {
    placed.push_back({window_label, attributes, bounds});
    return {};
  }
  base::Status move_webview(const std::string& label, const std::string& window_label) override {
    moved.push_back({label, window_label});
    return {};
  }
  bool child_webviews() const override { return child_webviews_on; }
  void later(std::function<void()> task) override { tasks.push_back(std::move(task)); }
  void run_later() {
    for (auto tasks_now = std::exchange(tasks, {}); auto& task : tasks_now) task();
  }

  struct Opened {
    webhost::WindowAttributes attributes;
    bool with_webview;
  };
  struct Placed {
    std::string window_label;
    webhost::WindowAttributes attributes;
    webhost::WebviewBounds bounds;
  };
  std::vector<Opened> opened;
  std::vector<Placed> placed;
  std::vector<std::pair<std::string, std::string>> moved;  // web view, window
  std::vector<std::function<void()>> tasks;
  bool child_webviews_on = false;
};

}  // namespace support
