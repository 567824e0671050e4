#pragma once
// Everything a window's web view is created with, formed from the context and the
// window's attributes: first address and origin, profile folder, custom schemes, page
// language and the hooks that reach the plugins.

#include <functional>
#include <string>

#include "app/context.h"
#include "base/result.h"
#include "bridge/plugin_list.h"
#include "webhost/scheme.h"
#include "webhost/webview.h"
#include "webhost/window_attributes.h"

namespace app {

struct WebviewSetup {
  const Context& context;
  const bridge::PluginList& plugins;
  // Schemes the application adds to every web view, before its own two.
  std::vector<webhost::CustomScheme> extra_schemes = {};
  // Serves the "ipc" scheme of this web view.
  webhost::SchemeHandler ipc_handler = {};
  // Receives the page's post-messages.
  std::function<void(std::string, std::string)> post_message = {};
  // Answers the page's direct calls; unset, the page sends every call another way.
  std::function<void(std::string, std::string, webhost::MessageReply)> direct_call = {};
  // Page scripts, in installation order.
  std::vector<webhost::PageScript> scripts = {};
  // Receives the web view's file drags when the window lets the host take them.
  std::function<void(const std::string& label, const webhost::DragDropEvent&)> on_drag_drop = {};
  // Told when a page of the web view starts or finishes loading, after the plugins.
  std::function<void(const std::string& label, webhost::PageLoadEvent, const std::string& url)>
      on_page_load = {};
  // Told when the web process under the web view's page has ended.
  std::function<void(const std::string& label, webhost::WebProcessEnd)> on_web_process_ended = {};
};

// The names of the custom schemes a web view gets: the extra ones, then "corvane" and
// "ipc" unless an extra one already has that name.
std::vector<std::string> webview_scheme_names(const std::vector<webhost::CustomScheme>& extra);

base::Result<webhost::WebviewSpec> make_webview_spec(const WebviewSetup& setup,
                                                     const webhost::WindowAttributes& attributes);

}  // namespace app
