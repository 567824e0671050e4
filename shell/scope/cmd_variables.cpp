/*
 * Finds a base-directory variable at the front of a program's `cmd` and swaps it for a real
 * directory. `resolve_cmd` has `cmd_variable` split the text into a directory and the tail behind
 * it, then asks the caller's `resolve` for that directory's path. Text that does not split comes
 * back unchanged.
 */
#include "shell/scope/cmd_variables.h"

#include <array>

namespace shell::scope {

namespace {

using commands::path::BaseDirectory;

struct VariableName {
  std::string_view name;
  BaseDirectory directory;
};

constexpr std::array<VariableName, 23> kVariables = {{
    {"$AUDIO", BaseDirectory::Audio},
    {"$CACHE", BaseDirectory::Cache},
    {"$CONFIG", BaseDirectory::Config},
    {"$DATA", BaseDirectory::Data},
    {"$LOCALDATA", BaseDirectory::LocalData},
    {"$DOCUMENT", BaseDirectory::Document},
    {"$DOWNLOAD", BaseDirectory::Download},
    {"$PICTURE", BaseDirectory::Picture},
    {"$PUBLIC", BaseDirectory::Public},
    {"$VIDEO", BaseDirectory::Video},
    {"$RESOURCE", BaseDirectory::Resource},
    {"$TEMP", BaseDirectory::Temp},
    {"$APPCONFIG", BaseDirectory::AppConfig},
    {"$APPDATA", BaseDirectory::AppData},
    {"$APPLOCALDATA", BaseDirectory::AppLocalData},
    {"$APPCACHE", BaseDirectory::AppCache},
    {"$APPLOG", BaseDirectory::AppLog},
    {"$DESKTOP", BaseDirectory::Desktop},
    {"$EXE", BaseDirectory::Executable},
    {"$FONT", BaseDirectory::Font},
    {"$HOME", BaseDirectory::Home},
    {"$RUNTIME", BaseDirectory::Runtime},
    {"$TEMPLATE", BaseDirectory::Template},
}};

// Rejects a table name that is only the front of a longer word. For "$TEMPLATE/x" the "$TEMP" row
// matches first but leaves "LATE/x", so the search goes on to the "$TEMPLATE" row.
bool ends_variable(std::string_view rest) {
  return rest.empty() || rest.front() == '/' || rest.front() == '\\';
}

}  // namespace

// The returned `rest` is a view into the caller's text, which must outlive the result.
std::optional<CmdVariable> cmd_variable(std::string_view cmd) {
  for (const VariableName& variable : kVariables) {
    if (!cmd.starts_with(variable.name)) continue;
    const std::string_view rest = cmd.substr(variable.name.size());
    if (ends_variable(rest)) return CmdVariable{variable.directory, rest};
  }
  return std::nullopt;
}

std::string resolve_cmd(
    const std::string& cmd,
    const std::function<base::Result<std::string>(commands::path::BaseDirectory)>& resolve) {
  const auto variable = cmd_variable(cmd);
  if (!variable) return cmd;
  auto directory = resolve(variable->directory);
  if (!directory) return cmd;
  // No separator is added, because `rest` is either empty or brings its own: "/opt/app" with
  // "$RESOURCE/tool" gives "/opt/app/tool".
  return *directory + std::string(variable->rest);
}

}  // namespace shell::scope
