#pragma once
// The window lifecycle every window system shares, as one set of cases that each backend's
// test program runs against its own window system (headless, GTK under a virtual display, Win32
// under wine). A backend is a type with
//   static std::unique_ptr<webhost::WindowSystem> open();
// and a program instantiates the suite with it:
//   INSTANTIATE_TYPED_TEST_SUITE_P(Name, WindowLifecycleTest, ::testing::Types<Backend>);
//
// The cases act from the loop and react to what the application is told, never waiting for a
// time: a close request reaches the application later on some systems (GTK and Win32 send it
// through their loop), so what follows it runs when it is reported.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/latch.h"
#include "webhost/window_lifecycle.h"

namespace lifecycle_cases {

using Kind = webhost::WindowEvent::Kind;

// Tells what the application is told of the lifecycle, in order, and lets a case act when the
// loop is ready and when a window event arrives. Other events (size, focus, position) come as
// the system pleases and are left out.
struct LifecycleLog final : webhost::LoopHandler {
  std::function<void()> ready = [] {};
  std::function<void(const webhost::WindowEvent&)> on_event = [](const auto&) {};
  std::vector<std::string> told;
  bool keep_open = false;  // keep every window asked to close
  int keep_running = 0;    // how many exit requests to refuse

  void on_ready() override { ready(); }
  bool on_window_event(const webhost::WindowEvent& event) override {
    if (event.kind == Kind::CloseRequested) told.push_back("close requested " + event.label);
    if (event.kind == Kind::Destroyed) told.push_back("destroyed " + event.label);
    on_event(event);
    return event.kind == Kind::CloseRequested && keep_open;
  }
  void on_webview_destroyed(const webhost::Webview& webview) override {
    told.push_back("web view destroyed " + webview.label());
  }
  bool on_exit_requested() override {
    told.push_back("exit requested");
    if (keep_running == 0) return false;
    --keep_running;
    return true;
  }
  void on_exit() override { told.push_back("exit"); }
};

// The window system a backend opened, or null with the reason as a test failure.
template <class Opened>
std::unique_ptr<webhost::WindowSystem> opened_system(Opened opened) {
  if (!opened) {
    ADD_FAILURE() << opened.message();
    return nullptr;
  }
  return std::move(*opened);
}

inline webhost::WindowAttributes window_named(const std::string& label) {
  webhost::WindowAttributes attributes;
  attributes.label = label;
  attributes.title = "Velmora " + label;
  attributes.width = 400;
  attributes.height = 300;
  return attributes;
}

template <class Backend>
class WindowLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owned_ = Backend::open();
    lifecycle_ = dynamic_cast<webhost::WindowLifecycle*>(owned_.get());
    ASSERT_NE(lifecycle_, nullptr) << "no window system with the shared lifecycle";
  }

  webhost::WindowLifecycle& system() { return *lifecycle_; }

  webhost::Window* open(const std::string& label, std::optional<std::string> owner = {}) {
    auto attributes = window_named(label);
    attributes.parent = std::move(owner);
    auto window = system().create_window(attributes, {});
    EXPECT_TRUE(window) << window.message();
    return window ? *window : nullptr;
  }

  int run() { return system().run(log); }

  LifecycleLog log;

 private:
  std::unique_ptr<webhost::WindowSystem> owned_;
  webhost::WindowLifecycle* lifecycle_ = nullptr;
};

TYPED_TEST_SUITE_P(WindowLifecycleTest);

TYPED_TEST_P(WindowLifecycleTest, AnUnkeptCloseRequestDestroysTheLastWindowAndEndsTheLoop) {
  this->log.ready = [&] { this->open("main")->request_close(); };
  EXPECT_EQ(this->run(), 0);
  EXPECT_EQ(this->log.told, (std::vector<std::string>{"close requested main", "destroyed main",
                                                      "exit requested", "exit"}));
  EXPECT_TRUE(this->system().open_windows().empty());
}

TYPED_TEST_P(WindowLifecycleTest, AKeptCloseRequestLeavesTheWindowOpen) {
  this->log.keep_open = true;
  this->log.ready = [&] { this->open("main")->request_close(); };
  this->log.on_event = [&](const webhost::WindowEvent& event) {
    if (event.kind != Kind::CloseRequested) return;
    this->system().post([&] {
      webhost::Window* window = this->system().find_window("main");
      ASSERT_NE(window, nullptr) << "the kept window is still open";
      window->destroy();
    });
  };
  EXPECT_EQ(this->run(), 0);
  EXPECT_EQ(this->log.told, (std::vector<std::string>{"close requested main", "destroyed main",
                                                      "exit requested", "exit"}));
}

TYPED_TEST_P(WindowLifecycleTest, OnlyTheLastWindowGoneEndsTheLoop) {
  this->log.ready = [&] {
    webhost::Window* first = this->open("main");
    webhost::Window* side = this->open("side");
    first->destroy();
    EXPECT_EQ(this->system().open_windows(), std::vector<webhost::Window*>{side});
    EXPECT_EQ(this->system().find_window("side"), side);
    EXPECT_EQ(this->system().find_window("main"), nullptr);
    side->request_close();
  };
  EXPECT_EQ(this->run(), 0);
  EXPECT_EQ(this->log.told, (std::vector<std::string>{"destroyed main", "close requested side",
                                                      "destroyed side", "exit requested", "exit"}))
      << "no close request for a window destroyed outright, no exit request before the last";
}

TYPED_TEST_P(WindowLifecycleTest, TheApplicationMayKeepTheLoopRunningPastTheLastWindow) {
  this->log.keep_running = 1;
  this->log.ready = [&] {
    this->system().post([&] { this->open("again")->destroy(); });
    this->open("main")->destroy();
  };
  EXPECT_EQ(this->run(), 0);
  EXPECT_EQ(this->log.told,
            (std::vector<std::string>{"destroyed main", "exit requested", "destroyed again",
                                      "exit requested", "exit"}));
}

// An owned window may go with its owner (Win32 destroys it first), so the order of the two
// destructions is the system's; each is told once and the loop ends once, after both.
TYPED_TEST_P(WindowLifecycleTest, DestroyingEveryWindowTellsEachOnceAndEndsTheLoopOnce) {
  this->log.ready = [&] {
    this->open("main");
    this->open("owned", "main");
    this->open("other");
    this->system().destroy_all_windows();
  };
  EXPECT_EQ(this->run(), 0);
  auto told = this->log.told;
  ASSERT_EQ(told.size(), 5u) << ::testing::PrintToString(told);
  EXPECT_EQ(std::vector<std::string>(told.end() - 2, told.end()),
            (std::vector<std::string>{"exit requested", "exit"}));
  std::sort(told.begin(), told.end() - 2);
  EXPECT_EQ(std::vector<std::string>(told.begin(), told.end() - 2),
            (std::vector<std::string>{"destroyed main", "destroyed other", "destroyed owned"}));
}

// Before the loop runs and after it has ended, windows come and go without the application
// being told.
TYPED_TEST_P(WindowLifecycleTest, NothingIsToldOutsideTheLoop) {
  this->open("before")->destroy();
  this->log.ready = [&] { this->open("main")->destroy(); };
  EXPECT_EQ(this->run(), 0);
  this->open("after")->destroy();
  EXPECT_EQ(this->log.told, (std::vector<std::string>{"destroyed main", "exit requested", "exit"}));
  EXPECT_TRUE(this->system().open_windows().empty());
}

TYPED_TEST_P(WindowLifecycleTest, PostedTasksRunInOrderOnTheLoopThread) {
  std::vector<int> order;
  const auto loop_thread = std::this_thread::get_id();
  this->system().post([&] { order.push_back(0); });  // before the loop runs
  this->log.ready = [&] {
    webhost::Window* window = this->open("main");
    base::Latch posted(1);
    std::thread worker([&] {
      for (int i = 1; i <= 100; ++i) {
        this->system().post([&, i] {
          EXPECT_EQ(std::this_thread::get_id(), loop_thread);
          order.push_back(i);
        });
      }
      posted.count_down();
    });
    posted.wait();
    worker.join();
    bool inline_run = false;
    this->system().post([&] { inline_run = true; });
    EXPECT_FALSE(inline_run);  // never inside the call
    this->system().post([window] { window->destroy(); });
  };
  EXPECT_EQ(this->run(), 0);
  ASSERT_EQ(order.size(), 101u);
  for (int i = 0; i <= 100; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
}

REGISTER_TYPED_TEST_SUITE_P(WindowLifecycleTest,
                            AnUnkeptCloseRequestDestroysTheLastWindowAndEndsTheLoop,
                            AKeptCloseRequestLeavesTheWindowOpen, OnlyTheLastWindowGoneEndsTheLoop,
                            TheApplicationMayKeepTheLoopRunningPastTheLastWindow,
                            DestroyingEveryWindowTellsEachOnceAndEndsTheLoopOnce,
                            NothingIsToldOutsideTheLoop, PostedTasksRunInOrderOnTheLoopThread);

}  // namespace lifecycle_cases
