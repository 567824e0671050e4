#pragma once
// Where the web view host over the runtime's COM interfaces plugs in. The window system finds
// the runtime first (showing the missing-runtime dialog when there is none) and then asks the
// host for the web view. No host is built yet: the runtime cannot run where this is tested.

#include <windows.h>

#include <memory>

#include "base/result.h"
#include "webhost/runtime_discovery.h"
#include "webhost/webview.h"
#include "webhost/window_attributes.h"

namespace platform::win32 {

class WebviewHost {
 public:
  virtual ~WebviewHost() = default;
  // Creates a web view filling `parent`'s client area with the runtime found, and starts
  // loading its first address. Runs on the loop's thread.
  virtual base::Result<std::unique_ptr<webhost::Webview>> create(
      HWND parent, const webhost::FoundRuntime& runtime,
      const webhost::WindowAttributes& attributes, webhost::WebviewSpec spec) = 0;
};

}  // namespace platform::win32
