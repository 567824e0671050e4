#pragma once
// The allowed-program scope of a grant, read once per scope of the grant table and kept.

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "base/result.h"
#include "bridge/grant_table.h"
#include "shell/scope/program_entry.h"

namespace shell::scope {

struct ProgramScope {
  std::vector<ProgramEntry> allow;
  std::vector<ProgramEntry> deny;
};

// Reads every allowed and denied value of a scope as an entry; the first failure is the
// result (read_program_entry gives the texts).
base::Result<ProgramScope> read_program_scope(const bridge::ScopeValues& values);

// The scopes read so far, by the grant-table scope they came from. The grant table is fixed
// for the run, so each scope is read (and its patterns compiled) once, on its first call; a
// scope that fails to read fails every call that uses it with the same text.
class ScopeCache {
 public:
  using Entry = std::shared_ptr<const base::Result<ProgramScope>>;
  Entry get(const bridge::ScopeValues& values);

 private:
  std::mutex mutex_;
  std::map<const bridge::ScopeValues*, Entry> read_;
};

// The entries a call may use, in the order they are tried: the command's scopes, then the
// global scope. Fails with the text of the first scope that does not read.
struct CallEntries {
  std::vector<std::shared_ptr<const base::Result<ProgramScope>>> keep;  // owns the entries
  std::vector<const ProgramEntry*> allow;
  std::vector<const ProgramEntry*> deny;
};
base::Result<CallEntries> call_entries(ScopeCache& cache,
                                       const std::vector<const bridge::ScopeValues*>& command,
                                       const bridge::ScopeValues* global);

}  // namespace shell::scope
