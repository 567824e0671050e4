#pragma once
// The window layer as the application sees it: an event loop on the main thread and
// the windows it shows. Each platform (GTK, the headless fake, later Win32) implements
// these interfaces; nothing above this layer includes a platform header.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "webhost/image.h"
#include "webhost/menu_model.h"
#include "webhost/webview.h"
#include "webhost/window_attributes.h"
#include "webhost/window_state.h"

namespace webhost {

// Lifetime: a window and its web views belong to the window system. Before a web view is
// freed its destruction is reported (LoopHandler::on_webview_destroyed), and before a window
// is freed its web views' destruction and then its own (WindowEvent::Kind::Destroyed) are
// reported, so that a holder of a pointer can let go of it in time. Every member of Window
// and Webview is called on the loop's thread.
class Window {
 public:
  virtual ~Window() = default;
  virtual const std::string& label() const = 0;
  virtual WindowState state() const = 0;
  // Applies every member the change sets; fails with a text when the window refuses one.
  virtual base::Status apply(const WindowChange& change) = 0;
  // Asks the window to close, as its close button does: the close request is reported first.
  virtual void request_close() = 0;
  // Closes the window at once, without a close request.
  virtual void destroy() = 0;
  // Creates a web view and starts loading its first address. Without bounds it fills the
  // client area; with bounds it sits there, and a window may hold several.
  virtual base::Result<Webview*> create_webview(const WindowAttributes& attributes,
                                                WebviewSpec spec,
                                                std::optional<WebviewBounds> bounds) = 0;
  // Closes one of the window's web views now; its destruction is reported. Nothing happens
  // for a label the window does not hold.
  virtual void close_webview(std::string_view label) = 0;
  // Moves the web view `label` of `from`, a window of the same window system, into this
  // window, keeping its page.
  virtual base::Status adopt_webview(Window& from, std::string_view label) = 0;

  // The desktop around the window: its displays in the order the system lists them, the
  // display the window is on and the primary display (empty when there is none).
  virtual std::vector<Monitor> monitors() const = 0;
  virtual std::optional<Monitor> current_monitor() const = 0;
  virtual std::optional<Monitor> primary_monitor() const = 0;
  // The mouse cursor on the desktop.
  virtual PhysicalPoint cursor_position() const = 0;

  // Shows `menu` as the window's menu bar above its web views; null takes the bar away. A
  // window system without menus ignores it. (The menu is taken by value for the windows that
  // keep it.)
  // NOLINTNEXTLINE(performance-unnecessary-value-param)
  virtual void set_menu(std::shared_ptr<const MenuModel> menu) { (void)menu; }
  // Shows `menu` as a pop-up menu at `at` in the client area, or at the mouse cursor.
  // NOLINTNEXTLINE(performance-unnecessary-value-param)
  virtual void popup_menu(std::shared_ptr<const MenuModel> menu,
                          std::optional<PhysicalPosition> at) {
    (void)menu;
    (void)at;
  }
};

// Something that happened to a window. Sizes and positions are physical pixels.
struct WindowEvent {
  enum class Kind {
    Resized,
    Moved,
    Focused,
    Blurred,
    ScaleChanged,
    ThemeChanged,
    CloseRequested,
    Destroyed
  };
  Kind kind = Kind::Resized;
  std::string label;
  uint32_t width = 0, height = 0;  // Resized, ScaleChanged: the inner size
  int32_t x = 0, y = 0;            // Moved: the outer position
  double scale_factor = 1;         // ScaleChanged
  bool dark = false;               // ThemeChanged
};

// What the event loop tells the application. All calls arrive on the loop's thread.
class LoopHandler {
 public:
  virtual ~LoopHandler() = default;
  // The loop is running: the application creates its configured windows now.
  virtual void on_ready() = 0;
  // A window event. For CloseRequested, returning true keeps the window open.
  virtual bool on_window_event(const WindowEvent&) { return false; }
  // A web view is about to be freed; the pointer must not be used after this returns. The
  // web view itself is named, not only its label: a newer web view may already carry it.
  virtual void on_webview_destroyed(const Webview& /*webview*/) {}
  // The last window is gone. Returning true keeps the loop running.
  virtual bool on_exit_requested() { return false; }
  // The loop is about to end: tear down windows and tell plugins.
  virtual void on_exit() {}
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // Creates and shows a window. Runs on the loop's thread. The window is owned by the
  // window system; the pointer stays valid until the window is destroyed.
  virtual base::Result<Window*> create_window(const WindowAttributes& attributes,
                                              const RgbaImage& icon) = 0;

  // Runs the event loop on the calling thread until it ends; returns its exit code.
  virtual int run(LoopHandler& handler) = 0;

  // Queues `task` to run on the loop's thread. Safe to call from any thread. The task never
  // runs inside this call, also not when it is made on the loop's thread, before the loop
  // runs or after it ended (a task queued after the end never runs).
  virtual void post(std::function<void()> task) = 0;
};

}  // namespace webhost
