/*
 * Turns the context and one window's attributes into the specification a web view is created from.
 * make_webview_spec() resolves the address first, because the origin given to the app scheme
 * handler is derived from it, then the profile folder, and it fills the specification only when
 * both succeeded. The hooks carry page events back to the plugins and to the application's
 * callbacks, adding the window's label where a callback expects one.
 */
#include "app/webview_setup.h"

#include <clocale>

#include "bridge/protocol_names.h"
#include "webhost/addressing.h"
#include "webhost/app_scheme.h"
#include "webhost/browser_args.h"
#include "webhost/platform_profile.h"
#include "webhost/profile_folder.h"
#include "webhost/scheme_routing.h"

namespace app {

namespace {

using bridge::kIpcSchemeName;

// The user's locale as the environment names it ("de_DE.UTF-8"), for the page language.
std::string user_locale() {
  // The first variable that is set and not empty wins, in the usual POSIX order of precedence.
  // With LC_ALL empty, LC_MESSAGES unset and LANG set to "de_DE.UTF-8", the result is
  // "de_DE.UTF-8".
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (auto value = webhost::process_environment(name); value && !value->empty()) return *value;
  }
  return "";
}

webhost::WebviewHooks make_hooks(const WebviewSetup& setup,
                                 const webhost::WindowAttributes& attributes) {
  // The hooks outlive this call, so they capture copies of the callbacks and the label and never
  // refer to setup itself. The plugin list is the exception: it is held by plain pointer and must
  // live as long as the hooks do.
  const bridge::PluginList* plugins = &setup.plugins;
  webhost::WebviewHooks hooks;
  hooks.navigation = [plugins](const std::string& url) { return plugins->allows_navigation(url); };
  hooks.page_load = [plugins, on_page_load = setup.on_page_load, label = attributes.label](
                        webhost::PageLoadEvent event, const std::string& url) {
    // Plugins hear when a load starts and finishes; the commit in between is the
    // application's own step (it drops the old document's state).
    if (event != webhost::PageLoadEvent::Committed) {
      plugins->for_each([&](const bridge::Plugin& plugin) { plugin.notify_page_load(event, url); });
    }
    // Also called for the commit, which the plugins above are not told about.
    if (on_page_load) on_page_load(label, event, url);
  };
  // Without a listener the hook stays unset; a wrapper around an empty std::function would throw
  // when called.
  if (setup.on_web_process_ended) {
    hooks.web_process_ended = [on_ended = setup.on_web_process_ended, label = attributes.label](
                                  webhost::WebProcessEnd end) { on_ended(label, end); };
  }
  hooks.post_message = setup.post_message;
  hooks.message_with_reply = setup.direct_call;
  // Both are needed: the window must have drag and drop enabled and the application must have a
  // callback. Otherwise the hook stays empty.
  if (attributes.drag_drop_enabled && setup.on_drag_drop) {
    hooks.drag_drop = [on_drag_drop = setup.on_drag_drop, label = attributes.label](
                          const webhost::DragDropEvent& event) { on_drag_drop(label, event); };
  }
  return hooks;
}

}  // namespace

base::Result<webhost::WebviewSpec> make_webview_spec(const WebviewSetup& setup,
                                                     const webhost::WindowAttributes& attributes) {
  const auto& profile = webhost::host_profile();
  const auto& config = setup.context.config;
  const bool https = attributes.use_https_scheme;

  auto address =
      webhost::first_address(attributes.url, config.build.active_front_end(), https, profile);
  if (!address) return address.error();
  // Takes the same scheme flag and profile as the address above, so that the origin is worked out
  // under the same rules as the page's own address.
  const std::string origin = webhost::window_origin(*address, https, profile);

  auto folder = webhost::resolve_profile_folder(
      attributes.data_directory, webhost::local_data_root(profile, &webhost::process_environment),
      config.identity.identifier, profile);
  if (!folder) return folder.error();

  webhost::WebviewSpec spec;
  spec.label = attributes.label;
  spec.url = address->href();
  spec.profile_folder = std::move(folder).value();
  spec.language = webhost::browser_language(user_locale());
  // The application's extra schemes are passed separately from the two built-in ones, whose
  // handlers belong to this web view: one serves the context's assets for this origin, the other
  // is the setup's ipc handler.
  spec.schemes = webhost::schemes_for_webview(
      setup.extra_schemes,
      {std::string(webhost::kAppSchemeName),
       webhost::make_app_scheme_handler(setup.context.assets, origin, {})},
      {std::string(kIpcSchemeName), setup.ipc_handler});
  spec.scripts = setup.scripts;
  spec.hooks = make_hooks(setup, attributes);
  spec.max_body_bytes = config.build.max_body_bytes;
  return spec;
}

std::vector<std::string> webview_scheme_names(const std::vector<webhost::CustomScheme>& extra) {
  std::vector<std::string> names;
  // Uses the same merge as make_webview_spec(), so the names match the schemes a web view really
  // gets. The handlers can be left empty because only the names are read.
  for (const auto& scheme : webhost::schemes_for_webview(
           extra, {std::string(webhost::kAppSchemeName), {}}, {std::string(kIpcSchemeName), {}})) {
    names.push_back(scheme.name);
  }
  return names;
}

}  // namespace app
