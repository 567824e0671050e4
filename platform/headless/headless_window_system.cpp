#include "platform/headless/headless_window_system.h"

#include <algorithm>

#include "webhost/take_labelled.h"
#include "webhost/window_state_record.h"

namespace platform::headless {

namespace {

using webhost::WindowChange;
using webhost::WindowState;

// The fake's scale factor is 1: logical and physical pixels agree.
std::uint32_t pixels(double logical) {
  return static_cast<std::uint32_t>(std::max(0.0, logical + 0.5));
}

webhost::PhysicalPosition centred(webhost::PhysicalSize size) {
  const auto desktop = HeadlessWindowSystem::kDesktop;
  return {static_cast<std::int32_t>(desktop.width - std::min(size.width, desktop.width)) / 2,
          static_cast<std::int32_t>(desktop.height - std::min(size.height, desktop.height)) / 2};
}

WindowState initial_state(const webhost::WindowAttributes& a) {
  WindowState state;
  state.title = a.title;
  state.inner_size = {pixels(a.width), pixels(a.height)};
  state.outer_size = state.inner_size;
  if (a.center) {
    state.outer_position = centred(state.outer_size);
  } else if (a.x && a.y) {
    state.outer_position = {static_cast<std::int32_t>(*a.x), static_cast<std::int32_t>(*a.y)};
  }
  state.inner_position = state.outer_position;
  state.fullscreen = a.fullscreen;
  state.maximized = a.maximized;
  state.focused = a.focus && a.visible;
  webhost::record_settings(a, state);
  return state;
}

// The fake desktop: one display without a taskbar.
webhost::Monitor desktop_monitor() {
  webhost::Monitor monitor;
  monitor.name = "headless";
  monitor.size = HeadlessWindowSystem::kDesktop;
  monitor.work_area_size = HeadlessWindowSystem::kDesktop;
  return monitor;
}

}  // namespace

HeadlessWebview::HeadlessWebview(webhost::WebviewSpec spec) : spec_(std::move(spec)) {
  state_.url = spec_.url;
}

base::Status HeadlessWebview::apply(const webhost::WebviewChange& change) {
  applied_.push_back(change);
  if (change.url) state_.url = *change.url;
  if (change.visible) state_.visible = *change.visible;
  if (change.auto_resize) state_.auto_resize = *change.auto_resize;
  if (change.position) state_.position = *change.position;
  if (change.size) state_.size = *change.size;
  if (change.zoom) state_.zoom = *change.zoom;
  if (change.background_color) background_ = *change.background_color;
  return {};
}

void HeadlessWebview::load(const std::string& url, Answer answer) {
  report(webhost::PageLoadEvent::Started);
  if (answer == Answer::NoDocument) return;
  state_.url = url;
  report(webhost::PageLoadEvent::Committed);
  report(webhost::PageLoadEvent::Finished);
}

void HeadlessWebview::report(webhost::PageLoadEvent event) const {
  if (spec_.hooks.page_load) spec_.hooks.page_load(event, state_.url);
}

HeadlessWindow::HeadlessWindow(HeadlessWindowSystem& system, webhost::WindowAttributes attributes,
                               webhost::RgbaImage icon)
    : system_(system),
      attributes_(std::move(attributes)),
      state_(initial_state(attributes_)),
      icon_(std::move(icon)) {}

base::Status HeadlessWindow::apply(const WindowChange& change) {
  applied_.push_back(change);
  webhost::record_change(change, state_);
  if (change.min_inner_size) min_size_ = *change.min_inner_size;
  if (change.max_inner_size) max_size_ = *change.max_inner_size;
  if (change.theme) state_.theme = change.theme->value_or(webhost::Theme::Light);
  if (change.icon) icon_ = *change.icon;
  if (change.center) state_.inner_position = state_.outer_position = centred(state_.outer_size);
  if (change.focus) state_.focused = true;
  return {};
}

std::vector<webhost::Monitor> HeadlessWindow::monitors() const {
  return {desktop_monitor()};
}

std::optional<webhost::Monitor> HeadlessWindow::current_monitor() const {
  return desktop_monitor();
}

std::optional<webhost::Monitor> HeadlessWindow::primary_monitor() const {
  return desktop_monitor();
}

webhost::PhysicalPoint HeadlessWindow::cursor_position() const {
  return HeadlessWindowSystem::kCursor;
}

void HeadlessWindow::request_close() {
  system_.close(this);
}

void HeadlessWindow::destroy() {
  system_.destroy(this);
}

base::Result<webhost::Webview*> HeadlessWindow::create_webview(
    const webhost::WindowAttributes&, webhost::WebviewSpec spec,
    std::optional<webhost::WebviewBounds> bounds) {
  webviews_.push_back(std::make_unique<HeadlessWebview>(std::move(spec)));
  auto& webview = *webviews_.back();
  webhost::WebviewChange place;
  place.position = bounds ? bounds->position : webhost::PhysicalPosition{};
  place.size = bounds ? bounds->size : state_.inner_size;
  (void)webview.apply(place);
  return static_cast<webhost::Webview*>(&webview);
}

std::unique_ptr<HeadlessWebview> HeadlessWindow::release_webview(std::string_view label) {
  return webhost::take_labelled(webviews_, label);
}

void HeadlessWindow::close_webview(std::string_view label) {
  auto webview = release_webview(label);
  if (webview) system_.report_webview_destroyed(webview->label());
}

base::Status HeadlessWindow::adopt_webview(webhost::Window& from, std::string_view label) {
  auto webview = static_cast<HeadlessWindow&>(from).release_webview(label);
  if (!webview) return base::fail("the window " + from.label() + " holds no such web view");
  webviews_.push_back(std::move(webview));
  return {};
}

base::Result<webhost::Window*> HeadlessWindowSystem::create_window(
    const webhost::WindowAttributes& attributes, const webhost::RgbaImage& icon) {
  std::lock_guard lock(mutex_);
  windows_.push_back(std::make_unique<HeadlessWindow>(*this, attributes, icon));
  return windows_.back().get();
}

int HeadlessWindowSystem::run(webhost::LoopHandler& handler) {
  handler_ = &handler;
  running_ = true;
  handler.on_ready();
  while (running_) {
    {
      std::lock_guard lock(mutex_);
      if (windows_.empty() && tasks_.empty()) break;
    }
    next_task()();
  }
  running_ = false;
  handler.on_exit();
  return 0;
}

std::function<void()> HeadlessWindowSystem::next_task() {
  std::unique_lock lock(mutex_);
  posted_.wait(lock, [&] { return !tasks_.empty(); });
  auto task = std::move(tasks_.front());
  tasks_.pop_front();
  return task;
}

void HeadlessWindowSystem::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  posted_.notify_one();
}

std::vector<HeadlessWindow*> HeadlessWindowSystem::windows() const {
  std::lock_guard lock(mutex_);
  std::vector<HeadlessWindow*> open;
  for (const auto& window : windows_) open.push_back(window.get());
  return open;
}

HeadlessWindow* HeadlessWindowSystem::find(std::string_view label) const {
  std::lock_guard lock(mutex_);
  for (const auto& window : windows_) {
    if (window->label() == label) return window.get();
  }
  return nullptr;
}

void HeadlessWindowSystem::report_webview_destroyed(const std::string& label) {
  if (handler_ != nullptr) handler_->on_webview_destroyed(label);
}

bool HeadlessWindowSystem::report(const webhost::WindowEvent& event) {
  return handler_ != nullptr && handler_->on_window_event(event);
}

void HeadlessWindowSystem::close(HeadlessWindow* window) {
  webhost::WindowEvent request;
  request.kind = webhost::WindowEvent::Kind::CloseRequested;
  request.label = window->label();
  if (!report(request)) destroy(window);
}

void HeadlessWindowSystem::destroy(HeadlessWindow* window) {
  if (handler_ != nullptr) {
    for (const auto& webview : window->webviews_) handler_->on_webview_destroyed(webview->label());
  }
  webhost::WindowEvent destroyed;
  destroyed.kind = webhost::WindowEvent::Kind::Destroyed;
  destroyed.label = window->label();
  report(destroyed);
  bool last = false;
  {
    std::lock_guard lock(mutex_);
    std::erase_if(windows_, [&](const auto& owned) { return owned.get() == window; });
    last = windows_.empty();
  }
  if (last && running_ && !handler_->on_exit_requested()) running_ = false;
}

}  // namespace platform::headless
