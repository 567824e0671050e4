/*
 * Turns a Family, a table of commands with optional shared state, into a plugin the bridge can
 * run. make_plugin makes the state first, as its failure ends the work, then fills a PluginSpec.
 * The functions in it find and run the command of a call and tell the state when a document or the
 * run ends.
 */
#include "commands/command.h"

#include "base/fatal.h"

namespace commands {

const CommandDef* find_command(const Family& family, std::string_view name) {
  for (const auto& definition : family.commands) {
    if (definition.name == name) return &definition;
  }
  return nullptr;
}

base::Result<std::unique_ptr<bridge::Plugin>> make_plugin(const Family& family,
                                                          const Services& services,
                                                          const base::Json* settings) {
  std::shared_ptr<FamilyState> state;
  if (family.make_state != nullptr) {
    auto made = family.make_state(services, settings);
    if (!made) return made.error();
    state = std::move(made).value();
  }
  bridge::PluginSpec spec{std::string(family.plugin)};
  if (family.page_script != nullptr) spec.initialization_script = family.page_script();
  if (!family.commands.empty()) {
    // The family and the services are held by reference and must outlive the plugin; the state is
    // held by shared pointer, so it lives as long as the last function that captured it.
    spec.commands = [&family, &services, state](bridge::Invocation& invocation) {
      const CommandDef* definition = find_command(family, invocation.command);
      // False reports that this family has no such command; the resolver has not been used by
      // then.
      if (definition == nullptr) return false;
      Call call(invocation, services, state.get());
      definition->run(call);
      return true;
    };
  }
  if (state) {
    spec.on_document_ended = [state](const std::string& webview) {
      state->document_ended(webview);
    };
    spec.on_exit = [state] { state->application_ending(); };
  }
  return std::make_unique<bridge::Plugin>(std::move(spec));
}

std::unique_ptr<bridge::Plugin> make_plugin(const Family& family, const Services& services) {
  auto plugin = make_plugin(family, services, nullptr);
  if (!plugin) base::fatal("the " + std::string(family.plugin) + " family: " + plugin.message());
  return std::move(plugin).value();
}

}  // namespace commands
