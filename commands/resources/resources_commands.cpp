#include "commands/resources/resources_commands.h"

#include <array>

#include "commands/resources/resource_tables.h"

namespace commands {

namespace {

struct CloseArgs {
  ResourceId rid = 0;
};
constexpr std::array kCloseArgs = {
    arg<&CloseArgs::rid>("rid"),
};

base::Status close(Call& call, const CloseArgs& args) {
  const std::string none;
  const auto& webview = call.webview();
  return call.services().resources.close(webview ? webview->label() : none,
                                         webview ? webview->window_label() : none, args.rid);
}

constexpr CommandDef kCommands[] = {
    command<close, kCloseArgs>("close", InDefaultSet::Yes),
};

}  // namespace

const Family& resources_family() {
  static const Family family{"resources", "core:resources", kCommands};
  return family;
}

}  // namespace commands
