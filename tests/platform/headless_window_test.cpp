/*
 * Drives the headless window system in two ways. One test applies changes straight to a window and
 * reads its state back, with no loop running. The other posts its work first and then calls run,
 * so that the handler given to run records close requests and destructions in the order they are
 * told. Each test builds its own system, so nothing carries over between them.
 */
#include "platform/headless/headless_window_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::headless {
namespace {

using webhost::PhysicalPosition;
using webhost::PhysicalSize;
using webhost::WindowChange;

// Records what the window system tells the application, in order.
class RecordingHandler : public webhost::LoopHandler {
 public:
  void on_ready() override {}
  bool on_window_event(const webhost::WindowEvent& event) override {
    // The kind is logged as its enum number, so reordering WindowEvent::Kind changes the strings
    // expected below.
    told.push_back("window " + std::to_string(static_cast<int>(event.kind)) + " " + event.label);
    return keep_open && event.kind == webhost::WindowEvent::Kind::CloseRequested;
  }
  void on_webview_destroyed(const webhost::Webview& webview) override {
    told.push_back("webview destroyed " + webview.label());
  }
  std::vector<std::string> told;
  bool keep_open = false;
};

webhost::WindowAttributes attributes() {
  webhost::WindowAttributes a;
  a.label = "main";
  a.title = "Velmora";
  a.width = 1200;
  a.height = 800;
  a.center = true;
  return a;
}

TEST(HeadlessWindow, StartsFromItsAttributesAndAppliesChangesToItsState) {
  HeadlessWindowSystem system;
  auto* window = static_cast<HeadlessWindow*>(*system.create_window(attributes(), {}));
  auto state = window->state();
  EXPECT_EQ(state.title, "Velmora");
  EXPECT_EQ(state.inner_size, (PhysicalSize{1200, 800}));
  // These values imply a 1920 by 1080 desktop: (1920 - 1200) / 2 = 360 and (1080 - 800) / 2 = 140.
  EXPECT_EQ(state.outer_position, (PhysicalPosition{360, 140})) << "centred on the desktop";

  WindowChange change;
  change.title = "Renamed";
  change.inner_size = PhysicalSize{640, 480};
  change.min_inner_size = PhysicalSize{320, 240};
  change.outer_position = PhysicalPosition{10, 20};
  change.maximized = true;
  change.always_on_top = true;
  change.resizable = false;
  change.theme = webhost::Theme::Dark;
  ASSERT_TRUE(window->apply(change));
  state = window->state();
  EXPECT_EQ(state.title, "Renamed");
  EXPECT_EQ(state.inner_size, (PhysicalSize{640, 480}));
  EXPECT_EQ(state.outer_position, (PhysicalPosition{10, 20}));
  EXPECT_TRUE(state.maximized);
  EXPECT_TRUE(state.always_on_top);
  EXPECT_FALSE(state.resizable);
  EXPECT_EQ(state.theme, webhost::Theme::Dark);
  EXPECT_EQ(window->min_inner_size(), (PhysicalSize{320, 240}));

  // Members left unset change nothing; an empty inner optional removes a setting.
  WindowChange removal;
  // Assigning a typed empty optional fills the outer optional with an empty inner one. Assigning
  // std::nullopt would empty the outer one instead, which means no change.
  removal.min_inner_size = std::optional<PhysicalSize>();
  removal.theme = std::optional<webhost::Theme>();
  removal.center = true;
  ASSERT_TRUE(window->apply(removal));
  state = window->state();
  EXPECT_EQ(state.title, "Renamed");
  EXPECT_TRUE(state.maximized);
  EXPECT_EQ(window->min_inner_size(), std::nullopt);
  EXPECT_EQ(state.theme, webhost::Theme::Light);
  // Centring works from the 640 by 480 inner size although the window is still maximized: (1920 -
  // 640) / 2 = 640 and (1080 - 480) / 2 = 300.
  EXPECT_EQ(state.outer_position, (PhysicalPosition{640, 300}));
}

TEST(HeadlessWindow, WebviewsAreReportedGoneBeforeTheirWindow) {
  HeadlessWindowSystem system;
  RecordingHandler handler;
  system.post([&] {
    auto* window = *system.create_window(attributes(), {});
    webhost::WebviewSpec spec;
    spec.label = "main";
    spec.url = "https://example.com/";
    auto* webview = *window->create_webview(attributes(), spec, std::nullopt);
    EXPECT_EQ(webview->state().size, (PhysicalSize{1200, 800})) << "it fills the window";
    webhost::WebviewChange change;
    change.url = "https://example.com/next";
    change.zoom = 1.5;
    ASSERT_TRUE(webview->apply(change));
    EXPECT_EQ(webview->url(), "https://example.com/next");
    EXPECT_EQ(webview->state().zoom, 1.5);

    // The flag flips between the two requests, so the handler has to be asked inside request_close
    // for the first to be kept and the second let through.
    handler.keep_open = true;
    window->request_close();
    EXPECT_EQ(system.windows().size(), 1u) << "a kept close request leaves the window open";
    handler.keep_open = false;
    window->request_close();
  });
  EXPECT_EQ(system.run(handler), 0);
  EXPECT_EQ(handler.told, (std::vector<std::string>{"window 6 main", "window 6 main",
                                                    "webview destroyed main", "window 7 main"}));
}

}  // namespace
}  // namespace platform::headless
