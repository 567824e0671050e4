/*
 * Reads the allowed and denied entries of a grant's scopes and gathers those that one call may
 * use. `call_entries` goes through the command's scopes and then the global one, taking each from
 * `ScopeCache`, which runs `read_program_scope` the first time it meets a scope. The gathered
 * lists hold bare pointers, kept valid by shared ownership of the cached results.
 */
#include "shell/scope/program_scope.h"

namespace shell::scope {

namespace {

// On failure `out` keeps the entries read so far; `read_program_scope` then drops the whole scope,
// so a partly read one does not escape.
base::Status read_entries(const std::vector<base::Json>& values, std::vector<ProgramEntry>& out) {
  for (const base::Json& value : values) {
    auto entry = read_program_entry(value);
    if (!entry) return entry.error();
    out.push_back(std::move(entry).value());
  }
  return {};
}

}  // namespace

base::Result<ProgramScope> read_program_scope(const bridge::ScopeValues& values) {
  ProgramScope scope;
  if (auto read = read_entries(values.allow, scope.allow); !read) return read.error();
  if (auto read = read_entries(values.deny, scope.deny); !read) return read.error();
  return scope;
}

ScopeCache::Entry ScopeCache::get(const bridge::ScopeValues& values) {
  // The lock is held through the read as well, so two first calls for one scope do not both
  // compile its patterns; the second waits and finds the result.
  std::lock_guard lock(mutex_);
  // The key is the address, not the content: `values` must stay in place and unchanged for as long
  // as the cache is used.
  Entry& entry = read_[&values];
  if (!entry)
    entry = std::make_shared<const base::Result<ProgramScope>>(read_program_scope(values));
  return entry;
}

base::Result<CallEntries> call_entries(ScopeCache& cache,
                                       const std::vector<const bridge::ScopeValues*>& command,
                                       const bridge::ScopeValues* global) {
  std::vector<const bridge::ScopeValues*> scopes = command;
  if (global != nullptr) scopes.push_back(global);
  CallEntries entries;
  for (const bridge::ScopeValues* values : scopes) {
    ScopeCache::Entry scope = cache.get(*values);
    // `*scope` is the cached result, which may hold a failure. One unreadable scope fails the
    // call, so its denied entries are not silently left out.
    if (!*scope) return scope->error();
    for (const ProgramEntry& entry : (*scope)->allow) entries.allow.push_back(&entry);
    for (const ProgramEntry& entry : (*scope)->deny) entries.deny.push_back(&entry);
    // Must stay with the pointers gathered above: they point into this shared result. Moving the
    // handle does not move the entries.
    entries.keep.push_back(std::move(scope));
  }
  return entries;
}

}  // namespace shell::scope
