/*
 * Decodes the JSON a page sends with a shell command into argument structs, then starts a child or
 * acts on one started earlier. execute and spawn both go through prepare_launch, which matches the
 * program against the call's scopes, checks the resulting launch and reads the output encoding, so
 * a failure in these steps leaves nothing started. stdin_write and kill instead look a child up by
 * process id together with the caller's label. The handlers share the ProcessState held in
 * ShellState, whose children end_all_children ends with the application.
 */
#include "shell/process_commands.h"

#include <array>

#include "base/diagnostics.h"
#include "base/process_paths.h"
#include "commands/app/app_facts.h"
#include "commands/args.h"
#include "commands/command.h"
#include "commands/path/host_folders.h"
#include "commands/path/lexical_path.h"
#include "shell/process/child_run.h"
#include "shell/process/launch_check.h"
#include "shell/process/output_encoding.h"
#include "shell/scope/cmd_variables.h"
#include "shell/scope/command_match.h"
#include "shell/shell_state.h"
#include "webhost/json_decode.h"
#include "webhost/platform_profile.h"

namespace shell {

namespace {

using base::Json;
using commands::arg;
using commands::Call;

// Given for a value that is not null, a text or a list, and also for a list in which one item is
// not a text.
constexpr std::string_view kNoArgumentsForm =
    "data did not match any variant of untagged enum ExecuteArgs";
constexpr std::string_view kNoBufferForm = "data did not match any variant of untagged enum Buffer";
constexpr std::string_view kStuckChildThreadsWarning =
    "a process started by a shell child left its process group and still holds the child's "
    "pipes; the threads reading them were left running";

struct ProcessOptions {
  bool sidecar = false;
  std::optional<std::string> cwd;
  process::EnvironmentChange env;
  std::optional<std::string> encoding;
};

base::Result<scope::PageArguments> read_page_arguments(const Json& value) {
  if (value.is_null()) return scope::PageArguments{};
  if (value.is_string()) return scope::PageArguments{value.get<std::string>()};
  if (!value.is_array()) return base::fail(std::string(kNoArgumentsForm));
  std::vector<std::string> list;
  for (const Json& item : value) {
    // One item of another type refuses the whole list: ["-a", 1] fails rather than dropping the 1
    // or turning it into text.
    if (!item.is_string()) return base::fail(std::string(kNoArgumentsForm));
    list.push_back(item.get<std::string>());
  }
  return scope::PageArguments{std::move(list)};
}

base::Result<std::optional<std::string>> optional_text(const Json& options, std::string_view key) {
  const auto found = options.find(std::string(key));
  // A missing key and an explicit null both give an empty optional, unlike in read_env, where null
  // has a meaning of its own.
  if (found == options.end() || found->is_null()) return std::optional<std::string>();
  auto text = webhost::decode_string(*found);
  if (!text) return text.error();
  return std::optional<std::string>(std::move(text).value());
}

// `env` absent: inherit; null: clear; an object of texts: add.
base::Result<process::EnvironmentChange> read_env(const Json& options) {
  process::EnvironmentChange change;
  const auto found = options.find("env");
  if (found == options.end()) return change;
  if (found->is_null()) {
    change.clear = true;
    return change;
  }
  if (!found->is_object()) return webhost::invalid_type(*found, "a map");
  // An empty object adds nothing and so gives the same result as no `env` at all; one value that
  // fails to decode fails the whole call.
  for (const auto& [name, value] : found->items()) {
    auto text = webhost::decode_string(value);
    if (!text) return text.error();
    change.set.emplace_back(name, std::move(text).value());
  }
  return change;
}

base::Result<ProcessOptions> read_options(const Json& value) {
  ProcessOptions options;
  if (value.is_null()) return options;
  if (!value.is_object()) return webhost::invalid_type(value, "struct CommandOptions");
  // A null sidecar keeps the default false. The keys are read in turn and the first failure is
  // returned, so with a bad sidecar and a bad cwd the page hears only about the sidecar.
  if (const auto sidecar = value.find("sidecar"); sidecar != value.end() && !sidecar->is_null()) {
    auto flag = webhost::decode_bool(*sidecar);
    if (!flag) return flag.error();
    options.sidecar = *flag;
  }
  auto cwd = optional_text(value, "cwd");
  if (!cwd) return cwd.error();
  options.cwd = std::move(cwd).value();
  auto env = read_env(value);
  if (!env) return env.error();
  options.env = std::move(env).value();
  auto encoding = optional_text(value, "encoding");
  if (!encoding) return encoding.error();
  options.encoding = std::move(encoding).value();
  return options;
}

base::Result<std::string> read_buffer(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  // The array [104, 105] gives the text "hi". The decoder's own message is replaced, since the
  // value fitted neither form.
  auto bytes = webhost::decode_byte_array(value);
  if (!bytes) return base::fail(std::string(kNoBufferForm));
  return std::string(bytes->begin(), bytes->end());
}

base::Result<std::shared_ptr<bridge::Channel>> read_on_event(const Call& call,
                                                             std::string_view key) {
  return bridge::read_channel_arg(call.invocation(), key, call.services().channels);
}

struct RunArgs {
  std::string program;
  scope::PageArguments args;
  std::optional<ProcessOptions> options;
};
// Ties each field to the key the page sends; a second template argument names the reader for a
// field that needs its own.
constexpr std::array kRunArgs = {
    arg<&RunArgs::program>("program"),
    arg<&RunArgs::args, read_page_arguments>("args"),
    arg<&RunArgs::options, read_options>("options"),
};

struct SpawnArgs {
  std::string program;
  scope::PageArguments args;
  std::optional<ProcessOptions> options;
  std::shared_ptr<bridge::Channel> on_event;
};
constexpr std::array kSpawnArgs = {
    arg<&SpawnArgs::program>("program"),
    arg<&SpawnArgs::args, read_page_arguments>("args"),
    arg<&SpawnArgs::options, read_options>("options"),
    arg<&SpawnArgs::on_event, read_on_event>("onEvent"),
};

struct StdinWriteArgs {
  std::uint32_t pid = 0;
  std::string buffer;
};
constexpr std::array kStdinWriteArgs = {
    arg<&StdinWriteArgs::pid>("pid"),
    arg<&StdinWriteArgs::buffer, read_buffer>("buffer"),
};

struct KillArgs {
  std::uint32_t pid = 0;
};
constexpr std::array kKillArgs = {
    arg<&KillArgs::pid>("pid"),
};

base::Result<std::string> base_directory(const Call& call,
                                         commands::path::BaseDirectory directory) {
  return commands::path::resolve_base_directory(
      directory, commands::path::folder_rules(webhost::host_profile().path_style),
      commands::path::host_folders(), call.services().app.identifier, commands::path::host_paths());
}

base::Result<std::string> executable_directory() {
  auto path = base::executable_path();
  if (!path) return path.error();
  // "/opt/app/tool" gives "/opt/app", without the slash at the end.
  const std::size_t slash = path->rfind('/');
  if (slash == std::string::npos) return base::fail("current executable path has no parent");
  return path->substr(0, slash);
}

// Matches the call against its scopes and forms what to start; nothing starts on failure.
base::Result<process::LaunchSpec> prepare(ProcessState& state, const Call& call,
                                          const std::string& program,
                                          const scope::PageArguments& args,
                                          const ProcessOptions& options) {
  const bridge::CallScopes& scopes = call.invocation().scopes;
  auto entries = scope::call_entries(state.scopes, scopes.command, scopes.global);
  if (!entries) return entries.error();
  scope::MatchSetup setup;
  setup.executable_directory = executable_directory;
  // Both lambdas hold `call` by reference, so `setup` must not be kept beyond this function.
  setup.resolve_cmd = [&call](const std::string& cmd) {
    return scope::resolve_cmd(cmd, [&call](commands::path::BaseDirectory directory) {
      return base_directory(call, directory);
    });
  };
  auto matched =
      scope::match_program({program, args, options.sidecar}, entries->allow, entries->deny, setup);
  if (!matched) return matched.error();
  process::LaunchSpec spec{std::move(matched->executable), std::move(matched->args), options.cwd,
                           options.env};
  // Checks the matched executable and arguments rather than what the page sent, so the check sees
  // what would really be started.
  if (auto checked = process::check_page_launch(spec); !checked) return checked.error();
  return spec;
}

// What execute and spawn start: the program as the scopes allow it, and how its output is
// decoded.
struct Launch {
  process::LaunchSpec spec;
  process::OutputEncoding encoding;
};

// A template because RunArgs and SpawnArgs are unrelated types; it needs only their program, args
// and options.
template <typename Args>
base::Result<Launch> prepare_launch(ProcessState& state, const Call& call, const Args& args) {
  const ProcessOptions options = args.options.value_or(ProcessOptions{});
  auto spec = prepare(state, call, args.program, args.args, options);
  if (!spec) return spec.error();
  // Read after the scope match, so a program the scopes refuse is reported as such even when the
  // encoding is wrong too.
  auto encoding = process::read_output_encoding(options.encoding);
  if (!encoding) return encoding.error();
  return Launch{std::move(spec).value(), std::move(encoding).value()};
}

ProcessState& processes(const Call& call) {
  return call.state<ShellState>().processes;
}

// The label of the calling web view, whose children the call may address.
std::string caller(const Call& call) {
  return call.webview() ? call.webview()->label() : std::string();
}

void execute(Call& call, const RunArgs& args) {
  ProcessState& state = processes(call);
  auto launch = prepare_launch(state, call, args);
  if (!launch) return call.resolver().reject(launch.message());
  // The rejection above needs the resolver still in `call`, so it is moved out only once the
  // launch is prepared. The shared pointer lets the callback own it after this handler has
  // returned.
  auto resolver = std::make_shared<bridge::Resolver>(std::move(call.resolver()));
  process::execute_child(std::move(launch->spec), std::move(launch->encoding), state.executing,
                         state.children, caller(call), [resolver](base::Result<Json> result) {
                           if (!result) return resolver->reject(result.message());
                           resolver->resolve(*result);
                         });
}

base::Result<Json> spawn(Call& call, const SpawnArgs& args) {
  ProcessState& state = processes(call);
  auto launch = prepare_launch(state, call, args);
  if (!launch) return launch.error();
  auto pid = process::spawn_child(launch->spec, std::move(launch->encoding), state.children,
                                  caller(call), args.on_event);
  if (!pid) return pid.error();
  // The id goes out in the unsigned 32-bit type in which StdinWriteArgs and KillArgs take it back;
  // they cast it to pid_t again for the lookup.
  return Json(static_cast<std::uint32_t>(*pid));
}

void stdin_write(Call& call, const StdinWriteArgs& args) {
  auto child = processes(call).children.table->find_for(static_cast<pid_t>(args.pid), caller(call));
  // This is the same null as for a finished write, so the page cannot tell from the answer that no
  // child was found.
  if (!child) return call.resolver().resolve(Json());
  auto resolver = std::make_shared<bridge::Resolver>(std::move(call.resolver()));
  // The page's call is answered only when the write reports its outcome, with the failure's text
  // if there is one.
  child->write_later(args.buffer, [resolver](const base::Status& written) {
    if (!written) return resolver->reject(written.message());
    resolver->resolve(Json());
  });
}

base::Status kill(Call& call, const KillArgs& args) {
  auto child = processes(call).children.table->take_for(static_cast<pid_t>(args.pid), caller(call));
  // An empty Status is success, so a kill that finds no child is answered like one that worked.
  if (!child) return {};
  return child->kill();
}

// execute and stdin_write return void and answer through the resolver, because their outcome comes
// in a callback; spawn and kill return theirs directly.
constexpr commands::CommandDef kProcessCommands[] = {
    commands::command<execute, kRunArgs>("execute"),
    commands::command<spawn, kSpawnArgs>("spawn"),
    commands::command<stdin_write, kStdinWriteArgs>("stdin_write"),
    commands::command<kill, kKillArgs>("kill"),
};

}  // namespace

void end_all_children(ProcessState& state) {
  // False means that some thread outlasted the patience. The warning is the only sign of it, as
  // the caller gets no result.
  if (!process::end_every_child(state.children, kChildThreadsPatience)) {
    base::write_to_stderr(kStuckChildThreadsWarning);
  }
}

std::span<const commands::CommandDef> process_commands() {
  // The array has static storage, so the span stays valid for the whole run.
  return kProcessCommands;
}

}  // namespace shell
