#pragma once
// Where the web view host over the runtime's COM interfaces plugs in. The window system finds
// the runtime first (showing the missing-runtime dialog when there is none) and then asks the
// host for the web view.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "base/result.h"
#include "webhost/runtime_discovery.h"
#include "webhost/webview.h"
#include "webhost/window_attributes.h"

namespace platform::win32 {

// A web view in a child window of its parent window.
class HostedWebview : public webhost::Webview {
 public:
  // Follows the parent's client area after it changed size: filling it, or keeping its bounds'
  // ratios to it with auto-resize on.
  virtual void fit_to_parent() = 0;
  // Moves the web view into another window's client area.
  virtual void move_to(HWND parent) = 0;
};

// Called, once, after the page closed its own web view (window.close()): the web view has let
// go of its page and can be freed in a later loop turn; the window stays.
using WebviewClosed = std::function<void(const std::string& webview_label)>;

class WebviewHost {
 public:
  virtual ~WebviewHost() = default;
  // Creates a web view filling `parent`'s client area with the runtime found, and starts
  // loading its first address. Runs on the loop's thread.
  virtual base::Result<std::unique_ptr<HostedWebview>> create(
      HWND parent, const webhost::FoundRuntime& runtime,
      const webhost::WindowAttributes& attributes, webhost::WebviewSpec spec,
      WebviewClosed on_closed) = 0;
};

}  // namespace platform::win32
