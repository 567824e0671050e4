#include "commands/command.h"

namespace commands {

const CommandDef* find_command(const Family& family, std::string_view name) {
  for (const auto& definition : family.commands) {
    if (definition.name == name) return &definition;
  }
  return nullptr;
}

std::unique_ptr<bridge::Plugin> make_plugin(const Family& family, const Services& services) {
  bridge::PluginSpec spec{std::string(family.plugin)};
  if (family.page_script != nullptr) spec.initialization_script = family.page_script();
  if (!family.commands.empty()) {
    spec.commands = [&family, &services](bridge::Invocation& invocation) {
      const CommandDef* definition = find_command(family, invocation.command);
      if (definition == nullptr) return false;
      Call call(invocation, services);
      definition->run(call);
      return true;
    };
  }
  return std::make_unique<bridge::Plugin>(std::move(spec));
}

}  // namespace commands
