#include "shell/open/open_command.h"

#include <array>
#include <optional>
#include <string>

#include "base/diagnostics.h"
#include "commands/args.h"
#include "commands/command.h"
#include "shell/open/programs.h"
#include "shell/shell_errors.h"
#include "shell/shell_state.h"

namespace shell {
namespace {

using commands::arg;

constexpr std::string_view kNoOpener = "this system offers no way to open addresses";
// Each refused call warns; a page can make them as often as it likes.
constexpr base::DiagnosticKind kOpenDisabledLines{"shell open switched off", 5};

struct OpenArgs {
  std::string path;
  std::optional<std::string> program;  // the launched name; empty for the default handler
};
constexpr std::array kOpenArgs = {
    arg<&OpenArgs::path>("path"),
    arg<&OpenArgs::program, read_program>("with"),
};

base::Status admit(const Opening& opening, const std::string& address) {
  if (!opening.validator.enabled()) {
    base::write_diagnostic(kOpenDisabledLines, kOpenDisabledWarning);
  }
  if (auto allowed = opening.validator.check(address); !allowed) return allowed;
  if (address.find('\0') != std::string::npos) return nul_character("the address");
  if (!opening.opener) return io_error(kNoOpener);
  return {};
}

// Runs on a worker: the check, then the system's opener.
base::Status open_checked(const Opening& opening, const webhost::OpenRequest& request) {
  if (auto admitted = admit(opening, request.address); !admitted) return admitted;
  if (auto opened = opening.opener->open(request); !opened) return io_error(opened.message());
  return {};
}

void open_address(commands::Call& call, const OpenArgs& args) {
  // Matching a configured pattern and starting a handler (which reads the desktop's
  // application database and starts a process) can take a while, so both run on the task
  // pool, each call on its own.
  call.services().pool.post([opening = call.state<ShellState>().opening,
                             request = webhost::OpenRequest{args.path, args.program},
                             resolver = call.resolver()]() mutable {
    if (auto opened = open_checked(opening, request); !opened) {
      return resolver.reject(opened.message());
    }
    resolver.resolve(base::Json());
  });
}

}  // namespace

commands::CommandDef open_command() {
  return commands::command<open_address, kOpenArgs>("open", commands::InDefaultSet::Yes);
}

}  // namespace shell
