#pragma once
// The shell's child-process commands: execute, spawn, stdin_write and kill.
//
//   "plugin:shell|execute"     {program, args, options}          -> {code, signal, stdout, stderr}
//   "plugin:shell|spawn"       {program, args, options, onEvent} -> the child's process id
//   "plugin:shell|stdin_write" {pid, buffer}                     -> null
//   "plugin:shell|kill"        {pid}                             -> null
//
// `program` names an allowed-program entry of the call's scopes (shell/scope/program_entry.h);
// `args` is null, a text or a list of texts; `options` is {sidecar, cwd, env, encoding}, where
// an `env` object adds variables and null starts the child with none. stdin_write and kill of
// an id that is not in the child table do nothing.

#include <memory>
#include <span>
#include <string_view>

#include "commands/call.h"
#include "shell/process/child_table.h"
#include "shell/scope/program_scope.h"

namespace shell {

// What the process commands keep for the run: the scopes read so far and the child table.
struct ProcessState {
  scope::ScopeCache scopes;
  std::shared_ptr<process::ChildTable> children = std::make_shared<process::ChildTable>();
};

struct ProcessCommand {
  std::string_view name;
  void (*run)(ProcessState& state, commands::Call& call);
};

std::span<const ProcessCommand> process_commands();

// Runs the process command the call names; false when it names none.
bool run_process_command(ProcessState& state, commands::Call& call);

}  // namespace shell
