/*
 * Takes a page's call from its arrival to the plugin or app command that handles it. The page
 * address is classified as local or remote, then the invoke key and the caller's document are
 * checked, then the grants are looked up, and only then is the call built and routed. A refusal
 * after the key check is answered through the call's resolver, which the handler receives in its
 * turn. The dispatcher's methods are const and read the grants, origin rules and plugins set up by
 * the constructor.
 */
#include "bridge/dispatch.h"

#include <algorithm>
#include <string>
#include <utility>

#include "bridge/document_binding.h"
#include "bridge/invoke_key.h"
#include "bridge/protocol_names.h"

namespace bridge {

namespace {

constexpr std::string_view kPluginPrefix = "plugin:";
constexpr char kCommandSeparator = '|';
constexpr std::string_view kHttpsScheme = "https";

// What the page and standard error are told. The key line names neither key.
constexpr std::string_view kInvokeKeyMismatch =
    "the invoke key of an IPC call did not match; the call was dropped";
// A page can send such calls as often as it likes: one line a second.
constexpr base::DiagnosticKind kInvokeKeyLines{"invoke key", 1};

std::string not_allowed_text(std::string_view name) {
  return "Command " + std::string(name) + " not allowed by ACL";
}

std::string plugin_not_found_text(std::string_view plugin) {
  return "plugin " + std::string(plugin) + " not found";
}

std::string command_not_found_text(std::string_view command) {
  return "Command " + std::string(command) + " not found";
}

// "scheme://host" of a page, in the form of the custom scheme origins it is compared with.
std::string scheme_and_host(const base::Url& url) {
  return url.scheme() + "://" + url.hostname();
}

// URLs with an opaque path, such as data: addresses, have no host or port, so without the last two
// tests two of them would match on their scheme alone.
bool same_scheme_host_port(const base::Url& page, const base::Url& front_end) {
  return page.scheme() == front_end.scheme() && page.host_record() == front_end.host_record() &&
         page.port_number() == front_end.port_number() && !page.has_opaque_path() &&
         !front_end.has_opaque_path();
}

}  // namespace

OriginRules make_origin_rules(const webhost::PlatformProfile& profile,
                              std::optional<base::Url> front_end) {
  return OriginRules{
      webhost::app_scheme_origin(profile, false),
      webhost::app_scheme_origin(profile, true),
      profile.custom_scheme_form,
      std::move(front_end),
  };
}

Origin classify_origin(const base::Url& page_url, const OriginRules& rules,
                       std::span<const std::string> custom_schemes) {
  const bool https = page_url.scheme() == kHttpsScheme;
  const std::string site = scheme_and_host(page_url);
  // The page is compared with the form for its own scheme: an https page with the https origin, a
  // page of any other scheme with the other one.
  const bool app_scheme = site == (https ? rules.app_scheme_https : rules.app_scheme_http);
  const bool front_end =
      rules.front_end.has_value() && same_scheme_host_port(page_url, *rules.front_end);
  const bool custom_scheme =
      std::any_of(custom_schemes.begin(), custom_schemes.end(), [&](const std::string& name) {
        return site == webhost::custom_scheme_origin(rules.scheme_form, name, https);
      });
  // One match is enough to be local. A remote origin keeps the page's URL, so that the access
  // lookup can judge it.
  if (app_scheme || front_end || custom_scheme) return LocalOrigin{};
  return RemoteOrigin{page_url};
}

CommandName split_command_name(std::string_view name) {
  if (!name.starts_with(kPluginPrefix)) return {};
  const std::string_view rest = name.substr(kPluginPrefix.size());
  const std::size_t first = rest.find(kCommandSeparator);
  // "plugin:window" without a separator is still a plugin call, with an empty command name.
  if (first == std::string_view::npos) return {true, rest, {}};
  const std::string_view after = rest.substr(first + 1);
  // The command ends at the next separator or at the end of the text: "plugin:window|set_title"
  // gives window and set_title, and in "plugin:a|b|c" the last part is dropped.
  return {true, rest.substr(0, first), after.substr(0, after.find(kCommandSeparator))};
}

Dispatcher::Dispatcher(std::string invoke_key, GrantTable grants, const PluginList& plugins,
                       OriginRules origins, CommandHandler app_commands,
                       base::DiagnosticSink diagnostics, base::DiagnosticClock clock)
    : invoke_key_(std::move(invoke_key)),
      grants_(std::move(grants)),
      plugins_(plugins),
      origins_(std::move(origins)),
      app_commands_(std::move(app_commands)),
      key_mismatch_lines_(std::move(diagnostics), std::move(clock)) {}

void Dispatcher::dispatch(CallRecord call, const Caller& caller, AnswerFunction answer) const {
  const Origin origin = classify_origin(call.page_url, origins_, caller.custom_schemes);
  // This returns before the resolver exists, so the answer function is not called and the page
  // gets no reply.
  if (!admits_key(call.invoke_key)) return;
  Resolver resolver(std::move(answer));
  if (caller.document) {
    // The check runs only when the caller has a document to compare with. Its failure text goes to
    // the page as the call's failure.
    if (auto same = check_caller_origin(call.page_url, *caller.document); !same) {
      resolver.reject(same.message());
      return;
    }
  }
  Access access = resolve(call.command, caller, origin);
  // The name holds views into call.command, so that string must stay in place until routing is
  // done. This is why the invocation below copies the command but moves the body and headers.
  const CommandName name = split_command_name(call.command);
  // The channel data fetch needs no grant: it only hands over data already sent to the page.
  const bool guarded =
      (name.is_plugin || access.app_commands_guarded) && call.command != kFetchChannelDataCommand;
  // Plugin commands need matching rows, app commands only when the grants have an app manifest. A
  // call that is not guarded may go on without rows and then carries an empty list.
  if (guarded && !access.rows) {
    resolver.reject(not_allowed_text(call.command));
    return;
  }
  // A plugin receives its command without prefix or plugin name, so "plugin:window|set_title"
  // arrives as "set_title"; an app command keeps its full name.
  Invocation invocation{
      std::string(name.is_plugin ? name.command : call.command),
      std::move(call.body),
      std::move(call.headers),
      std::move(access.rows).value_or(std::vector<AccessRow>{}),
      caller.webview,
      std::move(resolver),
  };
  // The rows were moved into the invocation above, so the scopes have to be worked out from there
  // and not from `access`.
  if (name.is_plugin) invocation.scopes = scopes_of(invocation.grants, name.plugin);
  if (name.is_plugin) {
    route_plugin(name, invocation);
  } else {
    route_app(call.command, invocation);
  }
}

bool Dispatcher::admits_key(std::string_view presented) const {
  if (invoke_key_matches(invoke_key_, presented)) return true;
  key_mismatch_lines_.write(kInvokeKeyLines, kInvokeKeyMismatch);
  return false;
}

Dispatcher::Access Dispatcher::resolve(std::string_view command, const Caller& caller,
                                       const Origin& origin) const {
  // The lookup uses the command as the page sent it, with the plugin prefix, together with the
  // window, the web view and the origin.
  return Access{
      resolve_access(grants_, command, caller.window_label, caller.webview_label, origin),
      grants_.has_app_manifest,
  };
}

CallScopes Dispatcher::scopes_of(const std::vector<AccessRow>& rows,
                                 std::string_view plugin) const {
  CallScopes scopes;
  for (const AccessRow& row : rows) {
    // A row without a scope id, or with an id that the table does not hold, adds no scope and does
    // not fail the call.
    if (!row.scope_id) continue;
    const auto found = grants_.command_scopes.find(*row.scope_id);
    if (found == grants_.command_scopes.end()) continue;
    const ScopeValues* values = &found->second;
    // Rows that share a scope id find the same table entry, so comparing addresses removes
    // duplicates: ids 3, 3 and 5 give two scopes. The pointers refer to the dispatcher's own
    // grants and are valid only while those stay unchanged.
    if (std::find(scopes.command.begin(), scopes.command.end(), values) == scopes.command.end()) {
      scopes.command.push_back(values);
    }
  }
  // The global scope belongs to the plugin as a whole, so it is added whichever rows matched; with
  // no entry it is left as it was initialised.
  if (const auto global = grants_.global_scopes.find(plugin);
      global != grants_.global_scopes.end()) {
    scopes.global = &global->second;
  }
  return scopes;
}

void Dispatcher::route_plugin(const CommandName& name, Invocation& call) const {
  switch (plugins_.route(name.plugin, call)) {
    case Routed::PluginNotFound:
      call.resolver.reject(plugin_not_found_text(name.plugin));
      break;
    case Routed::CommandNotFound:
      call.resolver.reject(command_not_found_text(name.command));
      break;
    // The plugin has taken the call, so nothing is answered here; the answer goes through the
    // call's resolver.
    case Routed::Handled:
      break;
  }
}

void Dispatcher::route_app(std::string_view name, Invocation& call) const {
  // The handler is tested before it is called, so an app without one gives the same text as a
  // handler that returns false for an unknown command.
  if (!app_commands_ || !app_commands_(call)) call.resolver.reject(command_not_found_text(name));
}

}  // namespace bridge
