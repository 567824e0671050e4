#pragma once
// Capability files and their resolution into a grant table. The application itself carries
// the empty table; capability files are how test hosts (and any build that wants grants)
// say which windows, web views and pages may call which commands.
//
// A capability file is a JSON object:
//
//   {"capabilities": [
//     {"identifier": "echo-for-main",
//      "description": "optional, ignored",
//      "windows": ["main"], "webviews": ["preview-*"],
//      "local": true,
//      "remote": {"urls": ["http://127.0.0.1:*/*"]},
//      "permissions": [
//        "core:event:default",
//        "shell:allow-open",
//        {"identifier": "shell:allow-execute", "allow": [{"name": "x"}], "deny": []},
//        {"commands": ["plugin:velmora-test|echo"]}]}]}
//
// Capability members:
//   identifier   required, non-empty, unique within the file; names the capability in errors.
//   windows      window label globs (default none).
//   webviews     web view label globs (default none). At least one of the two lists must
//                hold a pattern.
//   local        whether the application's own pages are granted (default true).
//   remote       {"urls": [URL patterns]}: remote pages whose address a pattern accepts are
//                granted. With "local" false, "remote" must be given.
//   permissions  what is granted, a list of:
//                - a permission reference "<plugin key>:<identifier>" of the permission
//                  catalogue, naming a permission or a permission set;
//                - {"identifier": reference, "allow": [...], "deny": [...]}: the same with
//                  scope values for the commands it grants (both lists optional);
//                - {"commands": ["plugin:NAME|COMMAND", ...]}: command names granted
//                  directly, for plugins outside the catalogue (the test host's own).
// Unknown members are refused, so a misspelt member cannot silently grant less or more.
// An empty text, or a file without "capabilities", grants nothing.
//
// Resolution: every permission a reference expands to adds, for each command it allows or
// denies, rows to the table's allowed or denied commands under the full command name
// ("plugin:window|set_title" for key "core:window", "plugin:shell|open" for key "shell"):
// one row for local pages when "local" is true and one for remote pages when "remote" is
// given, each with the capability's window and web view globs. Scope values of an entry
// are stored once under a fresh scope id that its rows reference.

#include <string_view>

#include "app/catalogue.h"
#include "base/json.h"
#include "base/result.h"
#include "bridge/grant_table.h"

namespace app {

base::Result<bridge::GrantTable> resolve_capabilities(std::string_view json_text,
                                                      const PermissionCatalogue& catalogue);
base::Result<bridge::GrantTable> resolve_capabilities(const base::Json& file,
                                                      const PermissionCatalogue& catalogue);

}  // namespace app
