#pragma once
// What the Win32 window tests share: a window system without a web view runtime, a loop
// handler that runs the test once the loop runs and records the window events, the main
// window's attributes, and steps run one after another on the loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/win32/win32_window.h"
#include "platform/win32/win32_window_system.h"

namespace platform::win32::window_tests {

struct NoRuntime final : webhost::RuntimeSources {
  std::optional<std::string> environment(std::string_view) const override { return {}; }
  std::optional<std::string> registry_value(webhost::RegistryRoot, std::string_view,
                                            std::string_view) const override {
    return {};
  }
  bool file_exists(std::string_view) const override { return false; }
};

// Runs `ready` when the loop starts and records the events; the loop ends with the last
// window as the application's does.
struct Handler final : webhost::LoopHandler {
  std::function<void()> ready;
  std::vector<webhost::WindowEvent> events;
  bool keep_open = false;
  bool exited = false;
  void on_ready() override { ready(); }
  bool on_window_event(const webhost::WindowEvent& event) override {
    events.push_back(event);
    return event.kind == webhost::WindowEvent::Kind::CloseRequested && keep_open;
  }
  void on_exit() override { exited = true; }
};

inline std::unique_ptr<Win32WindowSystem> open_system() {
  auto system = Win32WindowSystem::open_with({std::make_shared<NoRuntime>(), nullptr});
  EXPECT_TRUE(system) << system.message();
  return std::move(*system);
}

inline webhost::WindowAttributes main_window() {
  webhost::WindowAttributes attributes;
  attributes.title = "Velmora";
  attributes.width = 640;
  attributes.height = 480;
  attributes.min_width = 400;
  attributes.min_height = 300;
  attributes.center = true;
  return attributes;
}

inline int count(const std::vector<webhost::WindowEvent>& events, webhost::WindowEvent::Kind kind) {
  return static_cast<int>(std::count_if(events.begin(), events.end(),
                                        [&](const auto& event) { return event.kind == kind; }));
}

// Runs steps on the loop one after another. A step runs once what the step before set going
// has been handled: its messages, its tasks, and what those post in turn. The loop runs every
// queued task on the first task message it meets, so a task may run ahead of messages posted
// before its own: the next step waits for several turns of posted tasks, one for each such
// generation. The pending turn keeps the steps alive; they go when the last has run or the
// loop ends.
class Turns : public std::enable_shared_from_this<Turns> {
 public:
  static void run(webhost::WindowSystem& system, std::vector<std::function<void()>> steps) {
    auto turns = std::shared_ptr<Turns>(new Turns(system, std::move(steps)));
    system.post([turns] { turns->next(); });
  }

 private:
  static constexpr int kTurnsBetweenSteps = 8;

  Turns(webhost::WindowSystem& system, std::vector<std::function<void()>> steps)
      : system_(system), steps_(std::move(steps)) {}
  void next() {
    if (index_ >= steps_.size()) return;
    steps_[index_++]();
    wait(kTurnsBetweenSteps);
  }
  void wait(int turns) {
    system_.post(
        [self = shared_from_this(), turns] { turns > 1 ? self->wait(turns - 1) : self->next(); });
  }

  webhost::WindowSystem& system_;
  std::vector<std::function<void()>> steps_;
  std::size_t index_ = 0;
};

}  // namespace platform::win32::window_tests
