#pragma once
// The command layer: how a host command is written and how a family of commands becomes a
// plugin.
//
// A command is a definition: its name, its argument record with the field table that reads
// it (commands/args.h), and a handler. The handler receives the call and the arguments
// already read; a failed argument is answered with its exact text before the handler runs.
// A handler has one of three shapes:
//
//   base::Result<base::Json> size(Call& call, const SizeArgs& args);  // answers the value
//   base::Status set_title(Call& call, const TitleArgs& args);         // answers null
//   void open(Call& call, const OpenArgs& args);  // answers through call.resolver(), later
//
// Handlers run on the loop thread and never wait for the loop. Blocking work (files,
// processes, opening programs) goes to services().pool together with the call's resolver.
//
// A family (window, webview, event, shell, ...) exports a table of definitions under its
// plugin name and its key in the permission catalogue; make_plugin turns a family into the
// plugin the bridge routes to. The catalogue's permissions of a key are derived from the
// tables of the families under it: one "allow-" and one "deny-" permission per command, and
// a default set of the commands marked InDefaultSet::Yes, in table order.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/json.h"
#include "base/result.h"
#include "bridge/plugin.h"
#include "commands/args.h"
#include "commands/call.h"

namespace commands {

// Whether the "allow-" permission of a command is in its key's default permission set.
enum class InDefaultSet : bool { No, Yes };

struct CommandDef {
  std::string_view name;
  void (*run)(Call& call);
  InDefaultSet in_default_set = InDefaultSet::No;
};

namespace command_detail {

template <class Handler>
struct HandlerTraits;
template <class Result, class Args>
struct HandlerTraits<Result (*)(Call&, const Args&)> {
  using ArgsType = Args;
  using ResultType = Result;
};

template <class Result>
void answer(bridge::Resolver& resolver, Result&& result) {
  using R = std::remove_cvref_t<Result>;
  if constexpr (std::is_same_v<R, base::Status>) {
    if (!result) return resolver.reject(result.message());
    resolver.resolve(base::Json());
  } else {
    static_assert(std::is_same_v<R, base::Result<base::Json>>,
                  "a handler answers base::Result<base::Json>, base::Status or nothing");
    if (!result) return resolver.reject(result.message());
    resolver.resolve(*result);
  }
}

}  // namespace command_detail

// The definition of command `name`: reads the arguments through `Fields` (an ArgField table
// of the handler's argument record), then runs `Handler`.
template <auto Handler, const auto& Fields>
constexpr CommandDef command(std::string_view name,
                             InDefaultSet in_default_set = InDefaultSet::No) {
  using Traits = command_detail::HandlerTraits<decltype(Handler)>;
  return {name,
          [](Call& call) {
            auto args = read_args<typename Traits::ArgsType>(call, Fields);
            if (!args) return call.resolver().reject(args.message());
            if constexpr (std::is_void_v<typename Traits::ResultType>) {
              Handler(call, *args);
            } else {
              command_detail::answer(call.resolver(), Handler(call, *args));
            }
          },
          in_default_set};
}

// A command without arguments: the handler takes NoArgs.
template <auto Handler>
constexpr CommandDef command(std::string_view name,
                             InDefaultSet in_default_set = InDefaultSet::No) {
  return command<Handler, kNoArgFields>(name, in_default_set);
}

// A name the catalogue lists under a family's key that is deliberately no command of this
// program: a call of it is answered as an unknown command even where it is granted.
struct NotCommand {
  std::string_view name;
  InDefaultSet in_default_set = InDefaultSet::No;
};

// A set of commands under one plugin name.
struct Family {
  std::string_view plugin;  // "event": commands are "plugin:event|NAME"
  // The key of the family's permissions in the catalogue ("core:event"); empty for a family
  // whose commands need no grant or are granted by name.
  std::string_view catalogue_key;
  std::span<const CommandDef> commands;
  // The script the plugin places in every page; null for none.
  std::string (*page_script)() = nullptr;
  // Further names the catalogue lists under the family's key, after its commands.
  std::span<const NotCommand> not_commands = {};
  // Makes the state the family's handlers share (Call::state) from the services and the
  // family's entry of the configuration's plugin settings (null when there is none); null for
  // a family without state. A failure fails the making of the plugin with its text.
  base::Result<std::shared_ptr<FamilyState>> (*make_state)(const Services& services,
                                                           const base::Json* settings) = nullptr;
};

// The definition of `name` in the family, or null.
const CommandDef* find_command(const Family& family, std::string_view name);

// The plugin that serves the family's commands with `services`, which must outlive it, its
// state made from `settings` (the family's entry of the plugin settings, null for none).
base::Result<std::unique_ptr<bridge::Plugin>> make_plugin(const Family& family,
                                                          const Services& services,
                                                          const base::Json* settings);

// The plugin of a family made without plugin settings; a state that cannot be made from
// none is fatal.
std::unique_ptr<bridge::Plugin> make_plugin(const Family& family, const Services& services);

}  // namespace commands
