#pragma once
// Dispatch of page calls, the bridge's security boundary. Every call a transport delivers
// passes here once: its invoke key is compared, the origin it names is compared with the web
// view's document, the calling page is classified as local or remote, the command is looked
// up in the grant table for the calling window and web view, and a granted call is routed to
// the plugin that owns it. Each call is answered exactly once,
// except a call with a wrong invoke key, which is dropped without an answer.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/diagnostics.h"
#include "base/url.h"
#include "bridge/access.h"
#include "bridge/call.h"
#include "bridge/grant_table.h"
#include "bridge/plugin.h"
#include "bridge/plugin_list.h"
#include "bridge/webview_handle.h"
#include "webhost/platform_profile.h"

namespace bridge {

// What makes a page local, for the application as a whole. The custom schemes a page may also
// come from belong to its web view and are given with each call (Caller::custom_schemes).
struct OriginRules {
  // The app scheme's origin as pages see it: "http://corvane.localhost" and
  // "https://corvane.localhost" in the subdomain form, "corvane://localhost" for both in the
  // own-scheme form.
  std::string app_scheme_http;
  std::string app_scheme_https;
  // How pages reach a custom scheme, to tell a page served by one.
  webhost::CustomSchemeForm scheme_form = webhost::CustomSchemeForm::LocalhostSubdomain;
  // The configured front-end address, when there is one.
  std::optional<base::Url> front_end;
};

OriginRules make_origin_rules(const webhost::PlatformProfile& profile,
                              std::optional<base::Url> front_end);

// Classifies the page that made a call. It is local when
//  1. its scheme and domain are those of the app scheme's origin (the https form for an https
//     page, the http form otherwise);
//  2. it has the front end's scheme, host and port, whatever its path; or
//  3. its scheme and domain are those through which pages reach one of `custom_schemes`: in
//     the subdomain form the domain is the scheme name + "." + the app scheme's "localhost" and
//     the scheme is the app scheme's; in the own-scheme form (where "ipc://localhost" has the
//     host "localhost") the page's scheme is the custom scheme's name and its domain the app
//     scheme's.
// The domain must be exactly the scheme's own: "https://ipc.example.com" stays remote, since
// anyone can name a host that way. Every other page is remote.
Origin classify_origin(const base::Url& page_url, const OriginRules& rules,
                       std::span<const std::string> custom_schemes);

// A command name split into its parts. "plugin:" + plugin + "|" + command names a plugin
// command: the plugin is the text up to the first "|", the command the text between the first
// and the second "|" (empty without a "|"). Any other name is an application command.
struct CommandName {
  bool is_plugin = false;
  std::string_view plugin;
  std::string_view command;
};
CommandName split_command_name(std::string_view name);

// The window and web view a call comes from.
struct Caller {
  std::string window_label;
  std::string webview_label;
  // The custom schemes registered on the web view, for origin classification.
  std::vector<std::string> custom_schemes;
  std::shared_ptr<WebviewHandle> webview;
  // The address of the web view's document as the host knows it, once one has committed: a
  // call naming another origin is refused (bridge/document_binding.h).
  std::optional<base::Url> document = std::nullopt;
};

class Dispatcher {
 public:
  // `plugins` must outlive the dispatcher. `app_commands` handles names without "plugin:";
  // left empty, every application command is answered as not found.
  Dispatcher(std::string invoke_key, GrantTable grants, const PluginList& plugins,
             OriginRules origins, CommandHandler app_commands = {},
             base::DiagnosticSink diagnostics = base::write_to_stderr,
             base::DiagnosticClock clock = std::chrono::steady_clock::now);

  // Checks and routes one call; `answer` runs at most once, possibly later from another
  // thread for a command that completes asynchronously.
  void dispatch(CallRecord call, const Caller& caller, AnswerFunction answer) const;

  // Whether `presented` is this run's invoke key, compared in constant time. A mismatch
  // writes the diagnostic line. Dispatch asks it first; a transport may ask it before it reads
  // the rest of a call.
  bool admits_key(std::string_view presented) const;

 private:
  struct Access {
    std::optional<std::vector<AccessRow>> rows;
    bool app_commands_guarded = false;
  };
  Access resolve(std::string_view command, const Caller& caller, const Origin& origin) const;
  // The scope values `rows` reference and the global scope of `plugin`; the grant table is
  // fixed for the dispatcher's life, so the pointers stay valid.
  CallScopes scopes_of(const std::vector<AccessRow>& rows, std::string_view plugin) const;
  void route_plugin(const CommandName& name, Invocation& call) const;
  void route_app(std::string_view name, Invocation& call) const;

  const std::string invoke_key_;
  // Shared by the calls of every web view. Fixed from construction, its patterns compiled,
  // so every thread reads it without a lock.
  const GrantTable grants_;
  const PluginList& plugins_;
  const OriginRules origins_;
  const CommandHandler app_commands_;
  // The line for a wrong invoke key, which a page can make as often as it likes.
  mutable base::ThrottledSink key_mismatch_lines_;
};

}  // namespace bridge
