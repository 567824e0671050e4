#pragma once
// Access resolution: which grant rows let a caller run a command. Deny rows are matched on
// the caller's origin alone and win over everything; allow rows must fit the origin and the
// calling window's or web view's label.

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "base/url.h"
#include "bridge/grant_table.h"

namespace bridge {

// The calling page is the application's own (its app scheme, its front end or one of the
// web view's custom schemes).
struct LocalOrigin {
  bool operator==(const LocalOrigin&) const = default;
};

// The calling page is anything else; its URL is what remote grants are matched against.
struct RemoteOrigin {
  base::Url url;
  bool operator==(const RemoteOrigin&) const = default;
};

using Origin = std::variant<LocalOrigin, RemoteOrigin>;

// The allow rows that grant `command` (the full name, "plugin:window|set_title") to the caller,
// or nothing when the command is refused: a deny row matches the origin, or no allow row both
// matches the origin and has a web view pattern matching `webview_label` or a window pattern
// matching `window_label`. A returned list is never empty.
//
// A local context matches only a local origin; a remote context matches only a remote origin
// whose URL one of its URL patterns accepts. A URL pattern that does not compile, or whose
// match gives up at the regular-expression limits, accepts no URL in an allow row and every
// remote URL in a deny row: a pattern that cannot decide never widens access.
std::optional<std::vector<AccessRow>> resolve_access(const GrantTable& grants,
                                                     std::string_view command,
                                                     std::string_view window_label,
                                                     std::string_view webview_label,
                                                     const Origin& origin);

}  // namespace bridge
