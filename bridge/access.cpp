#include "bridge/access.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <string>

#include "base/glob.h"
#include "base/url_pattern.h"

namespace bridge {

namespace {

// What a row's pattern stands for when it cannot tell whether it accepts a URL: it does not
// compile, or matching gave up at a limit. An allow row then accepts nothing and a deny row
// everything, so such a pattern never widens access.
enum class Undecided { AcceptsNothing, AcceptsEverything };

// URL patterns of remote contexts, compiled once per pattern text. The grant table does not
// change after start-up, so the cache only ever holds the table's own patterns; entries are
// never removed, which keeps the returned pointers valid.
class CompiledPatterns {
 public:
  // The compiled pattern, or null when `text` is not a valid URL pattern.
  const base::UrlPattern* find(std::string_view text) {
    std::lock_guard lock(mutex_);
    auto known = compiled_.find(text);
    if (known == compiled_.end()) known = compiled_.emplace(std::string(text), compile(text)).first;
    return known->second ? &*known->second : nullptr;
  }

 private:
  static std::optional<base::UrlPattern> compile(std::string_view text) {
    auto pattern = base::UrlPattern::parse(text);
    if (!pattern) return std::nullopt;
    return std::move(pattern).value();
  }

  std::mutex mutex_;
  std::map<std::string, std::optional<base::UrlPattern>, std::less<>> compiled_;
};

CompiledPatterns& compiled_patterns() {
  static CompiledPatterns patterns;
  return patterns;
}

bool pattern_accepts(std::string_view text, const base::Url& url, Undecided undecided) {
  const base::UrlPattern* pattern = compiled_patterns().find(text);
  const auto outcome = pattern ? pattern->check(url) : base::MatchOutcome::kUndecided;
  if (outcome == base::MatchOutcome::kUndecided) return undecided == Undecided::AcceptsEverything;
  return outcome == base::MatchOutcome::kMatch;
}

bool context_matches(const ExecutionContext& context, const Origin& origin, Undecided undecided) {
  const auto* remote = std::get_if<RemoteContext>(&context);
  if (remote == nullptr) return std::holds_alternative<LocalOrigin>(origin);
  const auto* caller = std::get_if<RemoteOrigin>(&origin);
  return caller != nullptr && std::any_of(remote->url_patterns.begin(), remote->url_patterns.end(),
                                          [&](const std::string& text) {
                                            return pattern_accepts(text, caller->url, undecided);
                                          });
}

bool any_glob_matches(const std::vector<std::string>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& pattern) { return base::glob_match(pattern, label); });
}

// Web view patterns are tried before window patterns.
bool labels_match(const AccessRow& row, std::string_view window_label,
                  std::string_view webview_label) {
  return any_glob_matches(row.webviews, webview_label) ||
         any_glob_matches(row.windows, window_label);
}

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
  std::copy_if(rows->begin(), rows->end(), std::back_inserter(matched), [&](const AccessRow& row) {
    return allows(row, window_label, webview_label, origin);
  });
  if (matched.empty()) return std::nullopt;
  return matched;
}

}  // namespace bridge
