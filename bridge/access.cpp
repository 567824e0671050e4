/*
 * Decides whether a caller may run a command and collects the allow rows that say so. The
 * command's deny rows are tried first, and one that fits the origin ends the search; the allow
 * rows are then filtered by origin and label. Both passes share one origin check, and each tells
 * it through `Undecided` which way a pattern without an answer falls.
 */
#include "bridge/access.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "base/glob.h"
#include "base/url_pattern.h"

namespace bridge {

namespace {

// What a row's pattern stands for when it cannot tell whether it accepts a URL: it does not
// compile, or matching gave up at a limit. An allow row then accepts nothing and a deny row
// everything, so such a pattern never widens access.
enum class Undecided { AcceptsNothing, AcceptsEverything };

bool pattern_accepts(const base::Result<base::UrlPattern>& pattern, const base::Url& url,
                     Undecided undecided) {
  // A pattern that holds an error is not dereferenced; it joins the matches that gave up, so the
  // next line settles both.
  const auto outcome = pattern ? pattern->check(url) : base::MatchOutcome::kUndecided;
  if (outcome == base::MatchOutcome::kUndecided) return undecided == Undecided::AcceptsEverything;
  return outcome == base::MatchOutcome::kMatch;
}

bool context_matches(const ExecutionContext& context, const Origin& origin, Undecided undecided) {
  const auto* remote = std::get_if<RemoteContext>(&context);
  // A context that is not remote needs a local origin, and `undecided` has no say in it.
  if (remote == nullptr) return std::holds_alternative<LocalOrigin>(origin);
  const auto* caller = std::get_if<RemoteOrigin>(&origin);
  const auto& patterns = remote->compiled();
  // The null check must come first, as the lambda reads `caller->url`. With an empty pattern list
  // nothing matches, even for a deny row, since there is no pattern to be undecided about.
  return caller != nullptr &&
         std::any_of(patterns.begin(), patterns.end(), [&](const auto& pattern) {
           return pattern_accepts(pattern, caller->url, undecided);
         });
}

bool any_glob_matches(const std::vector<std::string>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& pattern) { return base::glob_match(pattern, label); });
}

// Web view patterns are tried before window patterns.
bool labels_match(const AccessRow& row, std::string_view window_label,
                  std::string_view webview_label) {
  // One matching list is enough: a row without web view patterns can still fit through its window
  // patterns, while a row with both lists empty fits no caller.
  return any_glob_matches(row.webviews, webview_label) ||
         any_glob_matches(row.windows, window_label);
}

// The result points into `table`, so it holds only while the table is alive and unchanged. Null
// means the command has no entry.
const std::vector<AccessRow>* rows_of(const CommandRows& table, std::string_view command) {
  auto found = table.find(command);
  return found == table.end() ? nullptr : &found->second;
}

// Labels play no part in denial.
bool denied(const GrantTable& grants, std::string_view command, const Origin& origin) {
  const auto* rows = rows_of(grants.denied_commands, command);
  return rows != nullptr && std::any_of(rows->begin(), rows->end(), [&](const AccessRow& row) {
           return context_matches(row.context, origin, Undecided::AcceptsEverything);
         });
}

bool allows(const AccessRow& row, std::string_view window_label, std::string_view webview_label,
            const Origin& origin) {
  return context_matches(row.context, origin, Undecided::AcceptsNothing) &&
         labels_match(row, window_label, webview_label);
}

}  // namespace

std::optional<std::vector<AccessRow>> resolve_access(const GrantTable& grants,
                                                     std::string_view command,
                                                     std::string_view window_label,
                                                     std::string_view webview_label,
                                                     const Origin& origin) {
  if (denied(grants, command, origin)) return std::nullopt;
  const auto* rows = rows_of(grants.allowed_commands, command);
  if (rows == nullptr) return std::nullopt;
  std::vector<AccessRow> matched;
  // Every fitting row is copied, in the table's order, not just the first one found.
  std::copy_if(rows->begin(), rows->end(), std::back_inserter(matched), [&](const AccessRow& row) {
    return allows(row, window_label, webview_label, origin);
  });
  // Rows that exist but do not fit refuse the command just as having no rows does.
  if (matched.empty()) return std::nullopt;
  return matched;
}

}  // namespace bridge
