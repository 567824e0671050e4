#pragma once
// Everything a window's web view is created with, formed from the context and the
// window's attributes: first address and origin, profile folder, custom schemes, page
// language and the hooks that reach the plugins.

#include <functional>
#include <string>

#include "app/context.h"
#include "bridge/plugin_list.h"
#include "base/result.h"
#include "webhost/scheme.h"
#include "webhost/webview.h"
#include "webhost/window_attributes.h"

namespace app {

struct WebviewSetup {
  const Context& context;
  const bridge::PluginList& plugins;
  // Serves the "ipc" scheme of this web view, given its window origin.
  std::function<webhost::SchemeHandler(const std::string& origin)> make_ipc_handler;
  // Receives the web view's file drags when the window lets the host take them.
  std::function<void(const std::string& label, const webhost::DragDropEvent&)> on_drag_drop;
};

base::Result<webhost::WebviewSpec> make_webview_spec(const WebviewSetup& setup,
                                                     const webhost::WindowAttributes& attributes);

}  // namespace app
