/*
 * Plays a window system in memory: windows and webviews draw nothing, and keep their state and a
 * log of the changes they accept. A change is stored whole, then the fields handled here are
 * copied into the state. Page loads and web process ends are direct calls that fire the hooks of
 * the webview's spec. The loop runs tasks one at a time, in posting order, from a mutex-guarded
 * queue, and ends by itself once no window is open and the queue is empty.
 */
#include "platform/headless/headless_window_system.h"

#include <algorithm>

#include "webhost/webview_failures.h"

namespace platform::headless {

namespace {

using webhost::WindowChange;
using webhost::WindowState;

// The fake's scale factor is 1: logical and physical pixels agree.
std::uint32_t pixels(double logical) {
  // The cast drops the fraction, so adding 0.5 rounds to nearest: 799.5 gives 800 and 10.4 gives
  // 10. The max keeps negatives from the unsigned cast, so -3 gives 0.
  return static_cast<std::uint32_t>(std::max(0.0, logical + 0.5));
}

webhost::PhysicalPosition centered(webhost::PhysicalSize size) {
  const auto desktop = HeadlessWindowSystem::kDesktop;
  // The sizes are unsigned: min stops a window larger than the desktop from wrapping the
  // difference, and puts it at 0. One 300 pixels narrower gets x 150.
  return {static_cast<std::int32_t>(desktop.width - std::min(size.width, desktop.width)) / 2,
          static_cast<std::int32_t>(desktop.height - std::min(size.height, desktop.height)) / 2};
}

// The title, geometry and show states a window starts with; its settings are recorded by the
// window base.
void initial_geometry(const webhost::WindowAttributes& a, WindowState& state) {
  state.title = a.title;
  state.inner_size = {pixels(a.width), pixels(a.height)};
  state.outer_size = state.inner_size;
  // Centering wins over a given position, and x or y alone is ignored.
  if (a.center) {
    state.outer_position = centered(state.outer_size);
  } else if (a.x && a.y) {
    state.outer_position = {static_cast<std::int32_t>(*a.x), static_cast<std::int32_t>(*a.y)};
  }
  state.inner_position = state.outer_position;
  state.fullscreen = a.fullscreen;
  state.maximized = a.maximized;
  state.focused = a.focus && a.visible;
}

// The fake desktop: one display without a taskbar, and the cursor at rest.
class HeadlessDesktop final : public webhost::Desktop {
 public:
  std::vector<webhost::Monitor> monitors() const override { return {monitor()}; }
  std::optional<webhost::Monitor> current_monitor() const override { return monitor(); }
  std::optional<webhost::Monitor> primary_monitor() const override { return monitor(); }
  webhost::PhysicalPoint cursor_position() const override { return HeadlessWindowSystem::kCursor; }

 private:
  static webhost::Monitor monitor() {
    webhost::Monitor monitor;
    monitor.name = "headless";
    monitor.size = HeadlessWindowSystem::kDesktop;
    monitor.work_area_size = HeadlessWindowSystem::kDesktop;
    return monitor;
  }
};

}  // namespace

HeadlessWebview::HeadlessWebview(webhost::WebviewSpec spec) : spec_(std::move(spec)) {
  state_.url = spec_.url;
}

base::Status HeadlessWebview::apply(const webhost::WebviewChange& change) {
  // Zoom is checked before anything is stored, so a refused change touches neither the log nor the
  // state.
  if (change.zoom) {
    if (auto shown = webhost::check_zoom(*change.zoom); !shown) return shown;
  }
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

// Started still carries the previous address, because the new one is stored only once a document
// arrives; with NoDocument the old address stays and no further event follows.
void HeadlessWebview::load(const std::string& url, Answer answer) {
  report(webhost::PageLoadEvent::Started);
  if (answer == Answer::NoDocument) return;
  state_.url = url;
  report(webhost::PageLoadEvent::Committed);
  report(webhost::PageLoadEvent::Finished);
}

void HeadlessWebview::end_web_process(webhost::WebProcessEnd end) {
  // Decided once, before the hook runs, so what is written and what is done agree.
  const bool reload = process_ends_.reload_after_end();
  webhost::write_web_process_end(end, reload);
  if (spec_.hooks.web_process_ended) spec_.hooks.web_process_ended(end);
  if (reload) {
    load(state_.url, Answer::Document);
    return;
  }
  shown_page_ = webhost::web_process_end_page(end);
  load("about:blank", Answer::Document);
}

void HeadlessWebview::report(webhost::PageLoadEvent event) const {
  if (spec_.hooks.page_load) spec_.hooks.page_load(event, state_.url);
}

HeadlessWindow::HeadlessWindow(HeadlessWindowSystem& system, webhost::WindowAttributes attributes,
                               webhost::RgbaImage icon)
    : LifecycleWindow(system, attributes),
      attributes_(std::move(attributes)),
      icon_(std::move(icon)) {
  // Reads the member, since the parameter has been moved from by now.
  initial_geometry(attributes_, recorded());
}

base::Status HeadlessWindow::show(const WindowChange& change) {
  applied_.push_back(change);
  auto& state = recorded();
  if (change.min_inner_size) min_size_ = *change.min_inner_size;
  if (change.max_inner_size) max_size_ = *change.max_inner_size;
  // The theme is doubly optional: an empty outer value changes nothing, an empty inner one selects
  // Light.
  if (change.theme) state.theme = change.theme->value_or(webhost::Theme::Light);
  if (change.icon) icon_ = *change.icon;
  if (change.center) state.inner_position = state.outer_position = centered(state.outer_size);
  if (change.focus) state.focused = true;
  return {};
}

const webhost::Desktop& HeadlessWindow::desktop() const {
  static const HeadlessDesktop desktop;
  return desktop;
}

base::Result<webhost::Webview*> HeadlessWindow::create_webview(
    const webhost::WindowAttributes&, webhost::WebviewSpec spec,
    std::optional<webhost::WebviewBounds> bounds) {
  auto& webview = keep_webview(std::make_unique<HeadlessWebview>(std::move(spec)));
  webhost::WebviewChange place;
  // Without bounds the webview fills the window's inner size. The status of apply can be dropped
  // because only a zoom can be refused, and none is set here.
  place.position = bounds ? bounds->position : webhost::PhysicalPosition{};
  place.size = bounds ? bounds->size : recorded().inner_size;
  (void)webview.apply(place);
  return static_cast<webhost::Webview*>(&webview);
}

base::Result<webhost::Window*> HeadlessWindowSystem::create_window(
    const webhost::WindowAttributes& attributes, const webhost::RgbaImage& icon) {
  return static_cast<webhost::Window*>(
      keep(std::make_unique<HeadlessWindow>(*this, attributes, icon)));
}

// An open window keeps the loop alive even with an empty queue: next_task then blocks until
// another thread posts.
int HeadlessWindowSystem::run(webhost::LoopHandler& handler) {
  begin(handler);
  handler.on_ready();
  while (running() && has_work()) next_task()();
  // With nothing left that could end it, the loop ends here.
  if (running()) end_loop();
  return 0;
}

bool HeadlessWindowSystem::has_work() const {
  if (!open_windows().empty()) return true;
  std::lock_guard lock(mutex_);
  return !tasks_.empty();
}

std::function<void()> HeadlessWindowSystem::next_task() {
  std::unique_lock lock(mutex_);
  // The predicate covers spurious wakeups and tasks posted before the wait began. The lock is
  // released before the caller runs the task, so a task may itself call post.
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
  // Notified after unlocking, so the woken thread does not at once block on the mutex.
  posted_.notify_one();
}

std::vector<HeadlessWindow*> HeadlessWindowSystem::windows() const {
  std::vector<HeadlessWindow*> open;
  // The downcast relies on create_window keeping only HeadlessWindow objects.
  for (webhost::Window* window : open_windows())
    open.push_back(static_cast<HeadlessWindow*>(window));
  return open;
}

HeadlessWindow* HeadlessWindowSystem::find(std::string_view label) const {
  return static_cast<HeadlessWindow*>(find_window(label));
}

}  // namespace platform::headless
