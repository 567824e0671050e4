#pragma once
// What every window system does the same way around its toolkit's calls: it owns its windows,
// passes their events to the application while the loop runs, reports the end of a window's
// web views before the window's own, and ends the loop when the last window is gone unless
// the application keeps it running. A backend derives its window system from WindowLifecycle
// and its windows from LifecycleWindow, and adds only the native calls: creating, showing,
// reading back and destroying a window, running and stopping its loop, posting tasks.
//
// Everything here runs on the loop's thread, like the windows themselves.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "webhost/desktop.h"
#include "webhost/take_labelled.h"
#include "webhost/window_state_record.h"
#include "webhost/window_system.h"

namespace webhost {

class WindowLifecycle : public WindowSystem {
 public:
  ~WindowLifecycle() override;

  // The windows open now, in creation order; the one labelled `label`, or null.
  std::vector<Window*> open_windows() const;
  Window* find_window(std::string_view label) const;

  // Passes a window's event to the application; true keeps a window asked to close. Nothing
  // is passed before the loop runs or after it has ended.
  bool report(const WindowEvent& event);
  // Passes on that a web view is about to be freed, while the loop runs.
  void report_webview_destroyed(const Webview& webview);
  // Frees a window whose destruction has been reported. When it was the last one, the
  // application is asked whether to exit, and unless it keeps the loop running the loop ends.
  void window_gone(const Window* window);
  // Destroys every open window, as closing each without asking would; the last one ends the
  // loop. Destroying one window may destroy others (the windows it owns) first.
  void destroy_all_windows();

 protected:
  // The loop starts: from now until it ends, events reach `handler`.
  void begin(LoopHandler& handler);
  LoopHandler& handler() const { return *handler_; }
  bool running() const { return running_; }
  // Takes a newly created window into the list.
  template <class W>
  W* keep(std::unique_ptr<W> window) {
    W* kept = window.get();
    windows_.push_back(std::move(window));
    return kept;
  }
  // Frees every window without reporting anything, for a window system going away.
  void free_windows() { windows_.clear(); }
  // Ends the loop: nothing more reaches the application, which is told the loop ends, and the
  // native loop is asked to stop.
  void end_loop();

 private:
  virtual void stop_loop() = 0;

  std::vector<std::unique_ptr<Window>> windows_;
  LoopHandler* handler_ = nullptr;
  bool running_ = false;
};

// A window of a backend, holding web views of the backend's type `View`. It keeps the window's
// state the way every backend does: the settings as they were created and changed (the
// record of webhost/window_state_record.h), over which the backend reads back what its system
// shows. It holds the web views, and takes part in the lifecycle of its window system.
template <class View>
class LifecycleWindow : public Window {
 public:
  LifecycleWindow(WindowLifecycle& system, const WindowAttributes& attributes)
      : lifecycle_(system), label_(attributes.label) {
    record_settings(attributes, recorded_);
  }

  const std::string& label() const final { return label_; }
  WindowState state() const final {
    WindowState state = recorded_;
    read_back(state);
    return state;
  }
  base::Status apply(const WindowChange& change) final {
    record_change(change, recorded_);
    return show(change);
  }
  void close_webview(std::string_view label) final {
    if (auto webview = take_labelled(webviews_, label)) end_webview(*webview);
  }
  base::Status adopt_webview(Window& from, std::string_view label) final {
    auto* source = dynamic_cast<LifecycleWindow*>(&from);
    View* webview = source ? source->find_webview(label) : nullptr;
    if (webview == nullptr) {
      return base::fail("the window " + from.label() + " holds no such web view");
    }
    if (auto taken = take_in(*webview); !taken) return taken;
    webviews_.push_back(take_labelled(source->webviews_, label));
    return {};
  }
  std::vector<Monitor> monitors() const final { return desktop().monitors(); }
  std::optional<Monitor> current_monitor() const final { return desktop().current_monitor(); }
  std::optional<Monitor> primary_monitor() const final { return desktop().primary_monitor(); }
  PhysicalPoint cursor_position() const final { return desktop().cursor_position(); }

  // The web views in creation order; the first one, or null.
  const std::vector<std::unique_ptr<View>>& webviews() const { return webviews_; }
  View* webview() const { return webviews_.empty() ? nullptr : webviews_.front().get(); }

 protected:
  // Overwrites the members of `state` that the system shows with what it shows now.
  virtual void read_back(WindowState& state) const = 0;
  // Has the system show a change, which is already recorded.
  virtual base::Status show(const WindowChange& change) = 0;
  virtual const Desktop& desktop() const = 0;
  // An event of this window, with what the backend tells along with its kind.
  virtual WindowEvent event(WindowEvent::Kind kind) const {
    WindowEvent event;
    event.kind = kind;
    event.label = label_;
    return event;
  }
  // A web view leaves for good: its end is reported before it is freed.
  virtual void end_webview(View& webview) { lifecycle_.report_webview_destroyed(webview); }
  // Moves a web view of another window into this one natively; a failure leaves it there.
  virtual base::Status take_in(View& webview) {
    (void)webview;
    return {};
  }

  WindowLifecycle& lifecycle() const { return lifecycle_; }
  WindowState& recorded() { return recorded_; }
  const WindowState& recorded() const { return recorded_; }
  View& keep_webview(std::unique_ptr<View> webview) {
    webviews_.push_back(std::move(webview));
    return *webviews_.back();
  }
  // Frees the web views without reporting anything, for a window going away.
  void free_webviews() { webviews_.clear(); }
  bool report(WindowEvent::Kind kind) { return lifecycle_.report(event(kind)); }

  // The window was asked to close (its close button, request_close): the application may
  // keep it; otherwise it is destroyed.
  void on_close_request() {
    if (!report(WindowEvent::Kind::CloseRequested)) destroy();
  }
  // The window is being destroyed: the ends of its web views are reported, then its own.
  void report_destroyed() {
    for (const auto& webview : webviews_) end_webview(*webview);
    report(WindowEvent::Kind::Destroyed);
  }
  // The native window is gone: reports it and frees this window, which is not touched after.
  void on_destroyed() {
    report_destroyed();
    lifecycle_.window_gone(this);
  }

 private:
  View* find_webview(std::string_view label) const {
    auto found = std::find_if(webviews_.begin(), webviews_.end(),
                              [&](const auto& webview) { return webview->label() == label; });
    return found == webviews_.end() ? nullptr : found->get();
  }

  WindowLifecycle& lifecycle_;
  std::string label_;
  WindowState recorded_;
  std::vector<std::unique_ptr<View>> webviews_;
};

}  // namespace webhost
