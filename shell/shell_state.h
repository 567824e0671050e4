#pragma once
// What the shell family's handlers share for the run, made when its plugin is made and read
// through Call::state<ShellState>().

#include <utility>

#include "commands/call.h"
#include "shell/open/open_command.h"
#include "shell/process_commands.h"

namespace shell {

struct ShellState final : commands::FamilyState {
  explicit ShellState(Opening made) : opening(std::move(made)) {}

  // The open validator from the settings and the system's opener; read-only afterwards.
  const Opening opening;
  ProcessState processes;

  // The children the ended document's web view started end with it.
  void document_ended(const std::string& webview) override {
    processes.children.table->end_started_by(webview);
  }
  void application_ending() override { end_all_children(processes); }
};

}  // namespace shell
