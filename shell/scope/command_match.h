#pragma once
// Matching a page's request to run a program against the allowed-program entries: which
// executable runs and with which arguments, or the text that refuses the request.
//
// A denied entry with the program's name refuses the request first. A plain request takes the
// first allowed entry named as the program; any failure there, including no such entry, is
// the not-allowed text alone. A sidecar request needs the program in the configured list of
// external binaries, and reports each failure with its own text.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"
#include "shell/scope/program_entry.h"

namespace shell::scope {

// The arguments as the page sent them: null, one text, or a list of texts.
using PageArguments = std::variant<std::monostate, std::string, std::vector<std::string>>;

struct ProgramRequest {
  std::string program;
  PageArguments args;
  bool sidecar = false;
};

struct MatchedCommand {
  std::string executable;
  std::vector<std::string> args;
  bool operator==(const MatchedCommand&) const = default;
};

// What a match needs from the application.
struct MatchSetup {
  // The configured external binaries (paths); none in this application.
  std::span<const std::string> external_binaries;
  // The directory of the application's executable, for sidecars.
  std::function<base::Result<std::string>()> executable_directory;
  // Whether executables carry the ".exe" extension (the Windows profile).
  bool exe_extension = false;
  // Resolves a base-directory variable at the start of a `cmd`.
  std::function<std::string(const std::string& cmd)> resolve_cmd;
};

base::Result<MatchedCommand> match_program(const ProgramRequest& request,
                                           std::span<const ProgramEntry* const> allow,
                                           std::span<const ProgramEntry* const> deny,
                                           const MatchSetup& setup);

// The arguments an entry's rules build from the page's arguments; the failure texts are the
// sidecar ones (a plain request shows only the not-allowed text).
base::Result<std::vector<std::string>> build_arguments(const ProgramEntry& entry,
                                                       const PageArguments& page);

std::string not_allowed_text(std::string_view program);

}  // namespace shell::scope
