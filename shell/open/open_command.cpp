#include "shell/open/open_command.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "commands/args.h"
#include "shell/open/programs.h"
#include "shell/shell_errors.h"

namespace shell {
namespace {

using commands::arg;

constexpr std::string_view kNoOpener = "this system offers no way to open addresses";
constexpr std::string_view kNulInAddress = "the address contains a NUL character";

struct OpenArgs {
  std::string path;
  std::optional<std::string> program;  // the launched name; empty for the default handler
};
constexpr std::array kOpenArgs = {
    arg<&OpenArgs::path>("path"),
    arg<&OpenArgs::program, read_program>("with"),
};

base::Status admit(const Opening& opening, const std::string& address) {
  if (!opening.validator.enabled())
    std::fprintf(stderr, "%s\n", std::string(kOpenDisabledWarning).c_str());
  if (auto allowed = opening.validator.check(address); !allowed) return allowed;
  if (address.find('\0') != std::string::npos) return io_error(kNulInAddress);
  if (!opening.opener) return io_error(kNoOpener);
  return {};
}

}  // namespace

void open_address(const Opening& opening, commands::Call& call) {
  auto args = commands::read_args(call, kOpenArgs);
  if (!args) return call.resolver().reject(args.message());
  if (auto admitted = admit(opening, args->path); !admitted) {
    return call.resolver().reject(admitted.message());
  }
  // Starting a handler can take a while (it reads the desktop's application database and
  // starts a process), so it runs on the task pool.
  call.services().pool.post(
      [opener = opening.opener,
       request = webhost::OpenRequest{std::move(args->path), std::move(args->program)},
       resolver = call.resolver()]() mutable {
        if (auto opened = opener->open(request); !opened) {
          return resolver.reject(io_error(opened.message()).message);
        }
        resolver.resolve(base::Json());
      });
}

}  // namespace shell
