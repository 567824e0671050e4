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
// has been handled: its messages, its tasks, and what those post in turn, a few generations
// deep. Each wait is a message posted to a message-only window of its own, which the loop
// handles after everything posted before it (a task runs at the latest with its own message).
// The steps free themselves after the last one has run.
class Turns {
 public:
  static void run(std::vector<std::function<void()>> steps) {
    (new Turns(std::move(steps)))->wait(1);
  }

 private:
  static constexpr UINT kTurnMessage = WM_APP + 7;
  static constexpr int kTurnsBetweenSteps = 4;
  static constexpr wchar_t kClass[] = L"VelmoraTestTurns";

  explicit Turns(std::vector<std::function<void()>> steps) : steps_(std::move(steps)) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = &Turns::window_proc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = kClass;
    RegisterClassExW(&window_class);
    window_ = CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~Turns() { DestroyWindow(window_); }
  Turns(const Turns&) = delete;
  Turns& operator=(const Turns&) = delete;

  static LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<Turns*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message != kTurnMessage || !self) return DefWindowProcW(hwnd, message, wparam, lparam);
    self->turn(static_cast<int>(wparam));
    return 0;
  }
  void wait(int turns) { PostMessageW(window_, kTurnMessage, static_cast<WPARAM>(turns), 0); }
  void turn(int left) {
    if (left > 1) return wait(left - 1);
    if (index_ >= steps_.size()) {
      delete this;
      return;
    }
    steps_[index_++]();
    wait(kTurnsBetweenSteps);
  }

  std::vector<std::function<void()>> steps_;
  std::size_t index_ = 0;
  HWND window_ = nullptr;
};

}  // namespace platform::win32::window_tests
