#pragma once
// The window layer as the application sees it: an event loop on the main thread and
// the windows it shows. Each platform (GTK, the headless fake, later Win32) implements
// these interfaces; nothing above this layer includes a platform header.

#include <functional>
#include <memory>
#include <string>

#include "base/result.h"
#include "webhost/image.h"
#include "webhost/webview.h"
#include "webhost/window_attributes.h"

namespace webhost {

class Window {
 public:
  virtual ~Window() = default;
  virtual const std::string& label() const = 0;
  // Asks the window to close, as its close button does.
  virtual void request_close() = 0;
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

  // Creates the web view of a window, filling its client area, and starts loading the
  // first address. Runs on the loop's thread.
  virtual base::Result<Webview*> create_webview(Window& window, const WindowAttributes& attributes,
                                                WebviewSpec spec) = 0;

  // Runs the event loop on the calling thread until it ends; returns its exit code.
  virtual int run(LoopHandler& handler) = 0;

  // Runs `task` on the loop's thread soon. Safe to call from any thread.
  virtual void post(std::function<void()> task) = 0;
};

}  // namespace webhost
