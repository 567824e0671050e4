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
// an `env` object adds variables and null starts the child with none; what no scope makes safe
// is refused first (shell/process/launch_check.h). Children belong to the web view that
// started them: stdin_write and kill of an id that is not one of the calling web view's
// spawned children do nothing, and its children are ended when its document ends.

#include <chrono>
#include <memory>
#include <span>

#include "commands/command.h"
#include "shell/process/child_run.h"
#include "shell/process/child_table.h"
#include "shell/scope/program_scope.h"

namespace shell {

// What the process commands keep for the run: the scopes read so far, the running children
// with their threads, and the count of execute's runs.
struct ProcessState {
  scope::ScopeCache scopes;
  process::ChildRuns children;
  std::shared_ptr<process::ExecuteSlots> executing = std::make_shared<process::ExecuteSlots>();
};

// How long the application's end waits for the threads of its ended children.
inline constexpr std::chrono::milliseconds kChildThreadsPatience{5000};

// Ends every child and joins the threads that watch them (waiting up to kChildThreadsPatience;
// a thread still held then, by a process that left its child's process group, is let go with a
// warning on standard error).
void end_all_children(ProcessState& state);

// The definitions of the four commands, for the shell family's table; their handlers keep
// their state in the family's ShellState (shell/shell_state.h).
std::span<const commands::CommandDef> process_commands();

}  // namespace shell
