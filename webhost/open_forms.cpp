/*
 * Translates a request to open an address into plain data, a shell record for Windows or an
 * argument list for Linux, and launches nothing itself. The two functions are independent of each
 * other. Errors come from quoting the address or from a program name that is not in the table.
 */
#include "webhost/open_forms.h"

#include <array>
#include <utility>

#include "base/windows_command_line.h"

namespace webhost {
namespace {

constexpr std::string_view kExploreVerb = "explore";
constexpr std::string_view kFolderClass = "folder";

// The programs of the shell's program table that exist on Linux, by launched name, with the
// argument that comes before the address (empty for none).
struct LinuxProgram {
  std::string_view name;
  std::string_view leading_argument;
};
// The size must equal the number of rows: a spare row would have an empty name, which an empty
// `program` would match.
constexpr std::array<LinuxProgram, 8> kLinuxPrograms = {{
    {"xdg-open", ""},
    {"gio", "open"},
    {"gnome-open", ""},
    {"kde-open", ""},
    {"wslview", ""},
    {"firefox", ""},
    {"google-chrome", ""},
    {"chromium", ""},
}};

}  // namespace

base::Result<ShellExecuteRequest> shell_execute_request(const OpenRequest& request,
                                                        bool names_folder) {
  ShellExecuteRequest record;
  // A named program takes precedence over `names_folder`: the verb and class stay unset even for a
  // folder.
  if (request.program) {
    auto parameters = base::quote_windows_argument(request.address);
    if (!parameters) return parameters.error();
    record.file = *request.program;
    record.parameters = std::move(parameters).value();
    return record;
  }
  record.file = request.address;
  if (names_folder) {
    record.verb = std::string(kExploreVerb);
    record.class_name = std::string(kFolderClass);
  }
  return record;
}

base::Result<std::vector<std::string>> linux_program_command(std::string_view program,
                                                             std::string_view uri) {
  for (const auto& known : kLinuxPrograms) {
    if (known.name != program) continue;
    std::vector<std::string> command{std::string(known.name)};
    // An empty argument is left out, because the program would receive it as a real, empty one.
    if (!known.leading_argument.empty()) command.emplace_back(known.leading_argument);
    command.emplace_back(uri);
    return command;
  }
  return base::fail(std::string(program) + " is not a program of this system");
}

}  // namespace webhost
