// The runtime's web view in Win32 windows, against the runtime double (tests/win32/runtime_double)
// in the place of the runtime: where the web view sits in its window's client area (filling it,
// at bounds of its own, following it with auto-resize), its move into another window, the
// background colour it hands the runtime, and the browsing data cleared through its profile.
#include "platform/win32/runtime_webview_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/windows_text.h"
#include "platform/win32/win32_window.h"
#include "platform/win32/win32_window_system.h"

namespace platform::win32 {
namespace {

// Discovery finds the double through the browser executable folder.
struct DoubleRuntime final : webhost::RuntimeSources {
  std::optional<std::string> environment(std::string_view name) const override {
    if (name == "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER") return VELMORA_RUNTIME_DOUBLE_FOLDER;
    return {};
  }
  std::optional<std::string> registry_value(webhost::RegistryRoot, std::string_view,
                                            std::string_view) const override {
    return {};
  }
  bool file_exists(std::string_view) const override { return true; }
};

struct Handler final : webhost::LoopHandler {
  std::function<void()> ready;
  void on_ready() override { ready(); }
};

webhost::WindowAttributes window_named(std::string label) {
  webhost::WindowAttributes attributes;
  attributes.label = std::move(label);
  attributes.width = 400;
  attributes.height = 300;
  return attributes;
}

// Gives the window a client area of `width` by `height`.
// Moved to the screen's corner as well: a window reaching past the screen's bottom is made
// shorter by the system.
void resize_client(HWND window, int width, int height) {
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
  SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

struct Box {
  webhost::PhysicalPosition position;
  webhost::PhysicalSize size;
  bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << box.position.x << "," << box.position.y << " " << box.size.width << "x"
             << box.size.height;
}
Box box_of(const webhost::Webview& webview) {
  const auto state = webview.state();
  return {state.position, state.size};
}

TEST(RuntimeWebviewTest, PlacementFollowsTheWindowAndMovesWithTheWebview) {
  const auto folder = std::filesystem::temp_directory_path() / "velmora-runtime-webview-test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto log = folder / "calls.log";
  SetEnvironmentVariableW(L"VELMORA_RUNTIME_DOUBLE_LOG", log.wstring().c_str());

  auto sources = std::make_shared<DoubleRuntime>();
  Win32WindowSystem* running = nullptr;
  auto host = std::make_unique<RuntimeWebviewHost>(
      sources, [&running](std::function<void()> task) { running->post(std::move(task)); });
  auto opened = Win32WindowSystem::open_with({sources, std::move(host)});
  ASSERT_TRUE(opened) << opened.message();
  auto system = std::move(*opened);
  running = system.get();

  std::vector<Box> seen;
  std::string failure;
  Handler handler;
  handler.ready = [&] {
    auto* main = static_cast<Win32Window*>(*system->create_window(window_named("main"), {}));
    auto* other = static_cast<Win32Window*>(*system->create_window(window_named("other"), {}));
    webhost::WebviewSpec spec;
    spec.label = "page";
    spec.url = "https://example.com/";
    spec.profile_folder = (folder / "profile").string();
    auto created = main->create_webview(window_named("main"), spec, std::nullopt);
    if (!created) {
      failure = created.message();
      main->destroy();
      other->destroy();
      return;
    }
    webhost::Webview& webview = **created;
    seen.push_back(box_of(webview));  // fills the client area
    resize_client(main->hwnd(), 500, 400);
    seen.push_back(box_of(webview));  // and follows it
    webhost::WebviewChange bounds;
    bounds.position = webhost::PhysicalPosition{10, 20};
    bounds.size = webhost::PhysicalSize{100, 50};
    (void)webview.apply(bounds);
    resize_client(main->hwnd(), 250, 200);
    seen.push_back(box_of(webview));  // bounds of its own stay
    webhost::WebviewChange auto_resize;
    auto_resize.auto_resize = true;
    (void)webview.apply(auto_resize);
    resize_client(main->hwnd(), 500, 400);
    seen.push_back(box_of(webview));  // keeps its ratios to the client area
    resize_client(other->hwnd(), 800, 600);
    if (auto moved = other->adopt_webview(*main, "page"); !moved) failure = moved.message();
    seen.push_back(box_of(webview));  // in the other window, with the same ratios
    webhost::WebviewChange background;
    background.background_color = webhost::Color{1, 2, 3, 0};
    (void)webview.apply(background);
    webhost::WebviewChange clear;
    clear.clear_browsing_data = true;
    if (auto cleared = webview.apply(clear); !cleared) failure = cleared.message();
    main->destroy();
    other->destroy();
  };
  EXPECT_EQ(system->run(handler), 0);
  ASSERT_EQ(failure, "");
  const std::vector<Box> expected = {
      {{0, 0}, {400, 300}},   {{0, 0}, {500, 400}},   {{10, 20}, {100, 50}},
      {{20, 40}, {200, 100}}, {{32, 60}, {320, 150}},
  };
  EXPECT_EQ(seen, expected);
  std::ifstream calls(log);
  std::stringstream text;
  text << calls.rdbuf();
  EXPECT_NE(text.str().find("background\t0\t1\t2\t3\n"), std::string::npos)
      << "a clear colour is fully transparent:\n"
      << text.str();
  EXPECT_NE(text.str().find("clear-browsing-data\n"), std::string::npos) << "through the profile";
}

}  // namespace
}  // namespace platform::win32
