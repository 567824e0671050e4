#pragma once
// A plugin: a name, the script it places in every page, and hooks the application calls.
// Plugins are made with create_plugin, which refuses the reserved names.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "bridge/call.h"
#include "bridge/grant_table.h"
#include "bridge/webview_handle.h"
#include "webhost/webview.h"

namespace bridge {

// The scope values of a call's grants: those its matched rows reference (each scope once, in
// row order) and the global scope of its plugin (none when the table has none). They point
// into the dispatcher's grant table, which outlives every call; a handler reads them while it
// runs and keeps what it needs by value.
struct CallScopes {
  std::vector<const ScopeValues*> command;
  const ScopeValues* global = nullptr;
};

// One call routed to a plugin: its command part, arguments, headers, the grant rows
// that allowed it, the calling web view, the resolver that answers it and the scope values
// of its grants.
struct Invocation {
  std::string command;  // "set_title" of "plugin:window|set_title"
  Body body;
  webhost::HeaderList headers;
  std::vector<AccessRow> grants;
  std::shared_ptr<WebviewHandle> webview;
  Resolver resolver;
  CallScopes scopes = {};
};

// Runs a command of the plugin; returns false when the plugin has no such command (the
// resolver is then left untouched).
using CommandHandler = std::function<bool(Invocation& call)>;

struct PluginSpec {
  explicit PluginSpec(std::string plugin_name) : name(std::move(plugin_name)) {}

  std::string name;
  // Script run in every page before its own scripts; empty for none.
  std::string initialization_script;
  // The plugin's commands; empty for a plugin without any.
  CommandHandler commands;
  // Asked before a web view navigates; false denies the navigation.
  std::function<bool(const std::string& url)> on_navigation;
  // Told when a page starts and finishes loading.
  std::function<void(webhost::PageLoadEvent, const std::string& url)> on_page_load;
  // Told when a web view's document has ended: a navigation replaced it or the web view closed.
  std::function<void(const std::string& webview_label)> on_document_ended;
  // Called once when the application exits.
  std::function<void()> on_exit;
};

class Plugin {
 public:
  explicit Plugin(PluginSpec spec) : spec_(std::move(spec)) {}

  const std::string& name() const { return spec_.name; }
  const std::string& initialization_script() const { return spec_.initialization_script; }
  bool handle(Invocation& call) const { return spec_.commands && spec_.commands(call); }
  bool allows_navigation(const std::string& url) const {
    return !spec_.on_navigation || spec_.on_navigation(url);
  }
  void notify_page_load(webhost::PageLoadEvent event, const std::string& url) const {
    if (spec_.on_page_load) spec_.on_page_load(event, url);
  }
  void notify_document_ended(const std::string& webview_label) const {
    if (spec_.on_document_ended) spec_.on_document_ended(webview_label);
  }
  void notify_exit() const {
    if (spec_.on_exit) spec_.on_exit();
  }

 private:
  PluginSpec spec_;
};

// Names the application keeps for itself; no plugin may take them.
bool is_reserved_plugin_name(std::string_view name);

base::Result<std::unique_ptr<Plugin>> create_plugin(PluginSpec spec);

}  // namespace bridge
