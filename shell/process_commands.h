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

#include "commands/command.h"
#include "shell/process/child_run.h"
#include "shell/process/child_table.h"
#include "shell/scope/program_scope.h"

namespace shell {

// What the process commands keep for the run: the scopes read so far, the child table and the
// count of execute's runs.
struct ProcessState {
  scope::ScopeCache scopes;
  std::shared_ptr<process::ChildTable> children = std::make_shared<process::ChildTable>();
  std::shared_ptr<process::ExecuteSlots> executing = std::make_shared<process::ExecuteSlots>();
};

// The definitions of the four commands, for the shell family's table; their handlers keep
// their state in the family's ShellState (shell/shell_state.h).
std::span<const commands::CommandDef> process_commands();

}  // namespace shell
