#pragma once
// The grant table: what the application's capabilities grant, resolved into rows per
// command. Dispatch reads it for every call; the access check takes the deny rows of a
// command first, then the allow rows that fit the caller. This program carries the
// empty table, so every guarded command is refused.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "base/url_pattern.h"

namespace bridge {

// The caller is the application's own front end (or its app scheme).
struct LocalContext {
  bool operator==(const LocalContext&) const = default;
};

// The caller is a remote page whose URL one of these URL patterns accepts. The patterns are
// compiled when the context is made, so a table of rows is read-only from then on and needs
// no lock; a text that is not a valid URL pattern keeps the reason it was refused.
class RemoteContext {
 public:
  RemoteContext() = default;
  explicit RemoteContext(std::vector<std::string> url_patterns);

  const std::vector<std::string>& url_patterns() const { return url_patterns_; }
  // The compiled form of each of url_patterns(), in their order.
  const std::vector<base::Result<base::UrlPattern>>& compiled() const { return compiled_; }

  // Contexts with the same pattern texts are the same.
  bool operator==(const RemoteContext& other) const { return url_patterns_ == other.url_patterns_; }

 private:
  std::vector<std::string> url_patterns_;
  std::vector<base::Result<base::UrlPattern>> compiled_;
};

// Where a granted call may come from: a local context matches only local callers, a
// remote context only remote ones.
using ExecutionContext = std::variant<LocalContext, RemoteContext>;

// One resolved grant of a command. Label patterns are globs ("*", "?", "[...]") matched
// case-sensitively against the whole label; an allow row fits when a web view pattern
// matches the calling web view's label or a window pattern the calling window's label.
// Deny rows are matched on their execution context only.
struct AccessRow {
  ExecutionContext context;
  std::vector<std::string> windows;       // window label globs
  std::vector<std::string> webviews;      // web view label globs
  std::optional<std::uint64_t> scope_id;  // key into GrantTable::command_scopes
  bool operator==(const AccessRow&) const = default;
};

// Scope values a grant allows and denies; their form is the owning command's.
struct ScopeValues {
  std::vector<base::Json> allow;
  std::vector<base::Json> deny;
  bool operator==(const ScopeValues&) const = default;
};

// Rows per full command name ("plugin:window|set_title").
using CommandRows = std::map<std::string, std::vector<AccessRow>, std::less<>>;

struct GrantTable {
  CommandRows allowed_commands;
  CommandRows denied_commands;
  std::map<std::uint64_t, ScopeValues> command_scopes;            // by scope id
  std::map<std::string, ScopeValues, std::less<>> global_scopes;  // by plugin key
  // When set, application commands (names without "plugin:") are access-checked too.
  bool has_app_manifest = false;
  bool operator==(const GrantTable&) const = default;
};

// The table this application carries: no capability, so no rows, no scopes.
GrantTable empty_grant_table();

}  // namespace bridge
