// The Win32 window system against the real Windows API (under wine with a virtual display):
// window creation from attributes, changes read back, closing, and the missing-runtime path of
// web view creation. Posted tasks and the rest of the lifecycle are the shared cases
// (lifecycle_test.cpp).
#include "platform/win32/win32_window_system.h"

#include <gtest/gtest.h>

#include <thread>

#include "base/windows_text.h"
#include "platform/win32/win32_window.h"
#include "tests/win32/window_test_loop.h"
#include "webhost/runtime_dialog.h"

namespace platform::win32 {
namespace {

using window_tests::count;
using window_tests::Handler;
using window_tests::main_window;
using window_tests::open_system;

TEST(Win32WindowSystemTest, CreatesTheWindowFromItsAttributes) {
  auto system = open_system();
  Handler handler;
  webhost::WindowState created, changed;
  std::optional<webhost::Monitor> primary;
  handler.ready = [&] {
    auto window = system->create_window(main_window(), {});
    ASSERT_TRUE(window) << window.message();
    created = (*window)->state();
    primary = (*window)->primary_monitor();
    webhost::WindowChange change;
    change.title = "Zürich 日本";
    change.inner_size = webhost::PhysicalSize{500, 350};
    change.skip_taskbar = true;
    ASSERT_TRUE((*window)->apply(change));
    changed = (*window)->state();
    (*window)->request_close();
  };
  EXPECT_EQ(system->run(handler), 0);
  EXPECT_TRUE(handler.exited);

  EXPECT_EQ(created.title, "Velmora");
  EXPECT_EQ(created.inner_size, (webhost::PhysicalSize{640, 480}));
  EXPECT_EQ(created.constraints.min_width, 400u);
  EXPECT_TRUE(created.visible);
  ASSERT_TRUE(primary);
  // Centred on the primary monitor's work area.
  const auto& area = primary->work_area_size;
  EXPECT_NEAR(created.outer_position.x,
              primary->work_area_position.x + (int(area.width) - int(created.outer_size.width)) / 2,
              1);
  EXPECT_NEAR(
      created.outer_position.y,
      primary->work_area_position.y + (int(area.height) - int(created.outer_size.height)) / 2, 1);
  EXPECT_EQ(changed.title, "Zürich 日本");
  EXPECT_EQ(changed.inner_size, (webhost::PhysicalSize{500, 350}));
  EXPECT_TRUE(changed.skip_taskbar);
  EXPECT_EQ(count(handler.events, webhost::WindowEvent::Kind::CloseRequested), 1);
  EXPECT_EQ(count(handler.events, webhost::WindowEvent::Kind::Destroyed), 1);
}

TEST(Win32WindowSystemTest, AKeptCloseRequestLeavesTheWindowOpen) {
  auto system = open_system();
  Handler handler;
  handler.keep_open = true;
  handler.ready = [&] {
    auto window = system->create_window(main_window(), {});
    ASSERT_TRUE(window);
    (*window)->request_close();
    system->post([&, w = *window] {
      EXPECT_EQ(count(handler.events, webhost::WindowEvent::Kind::Destroyed), 0);
      EXPECT_EQ(system->find("main"), w);
      w->destroy();
    });
  };
  EXPECT_EQ(system->run(handler), 0);
  EXPECT_EQ(count(handler.events, webhost::WindowEvent::Kind::CloseRequested), 1);
  EXPECT_EQ(count(handler.events, webhost::WindowEvent::Kind::Destroyed), 1);
}

// Without a runtime, creating a web view shows the missing-runtime dialog and fails once it is
// dismissed. A helper thread finds the dialog by its title and presses OK.
TEST(Win32WindowSystemTest, MissingRuntimeShowsTheDialogAndFails) {
  auto system = open_system();
  Handler handler;
  std::optional<std::string> failure;
  std::wstring dialog_text;
  handler.ready = [&] {
    auto window = system->create_window(main_window(), {});
    ASSERT_TRUE(window);
    std::thread dismisser([&] {
      HWND dialog = nullptr;
      for (int tries = 0; tries < 1200 && !dialog; ++tries) {  // up to two minutes
        dialog = FindWindowW(nullptr, L"Error");
        if (!dialog) Sleep(100);
      }
      if (!dialog) return;
      std::wstring title(64, L'\0');
      title.resize(static_cast<size_t>(GetWindowTextW(dialog, title.data(), 64)));
      dialog_text = title;
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    webhost::WebviewSpec spec;
    spec.label = "main";
    auto created = (*window)->create_webview(main_window(), spec, std::nullopt);
    dismisser.join();
    if (!created) failure = created.message();
    (*window)->destroy();
  };
  EXPECT_EQ(system->run(handler), 0);
  EXPECT_EQ(base::utf8_text(dialog_text), "Error");
  EXPECT_EQ(failure, std::string(webhost::kMissingRuntimeError));  // the window layer's own text
}

}  // namespace
}  // namespace platform::win32
