#pragma once
// Starting a child process without a shell, with its three standard streams on pipes, and
// waiting for it. The portable part (what to start, the environment it gets) is separate from
// the system calls, which live in one unit per platform: launch_posix.cpp (posix_spawn) and
// launch_win32.cpp (CreateProcessW, no console window, pipe ends wrapped as C runtime
// descriptors, process handles kept by process id from start until reap).

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "shell/process/unique_fd.h"

namespace shell::process {

// The environment the child gets: the host's (cleared first when `clear`), with `set` added
// or replacing.
struct EnvironmentChange {
  bool clear = false;
  std::vector<std::pair<std::string, std::string>> set;
  bool operator==(const EnvironmentChange&) const = default;
};

struct LaunchSpec {
  // A path, or a bare name searched on the host's PATH (on Windows with the extensions of
  // PATHEXT that name programs: .exe and .com).
  std::string executable;
  std::vector<std::string> args;
  std::optional<std::string> cwd;
  EnvironmentChange env;
};

// "NAME=VALUE" entries: `host` (each "NAME=VALUE") unless cleared, with the changes applied in
// order; a later change of a name replaces the earlier value in place.
std::vector<std::string> child_environment(const std::vector<std::string>& host,
                                           const EnvironmentChange& change);

// The text of a failed system call: the system's message + " (os error " + code + ")". The code
// is the system's own error number: errno on Linux, a Win32 error code on Windows.
std::string system_error_text(int code);

// The system's error code for a write to a pipe whose reader is gone (EPIPE on Linux,
// ERROR_NO_DATA on Windows).
int broken_pipe_error();

struct StartedChild {
  pid_t pid = 0;
  UniqueFd stdin_pipe;   // write end
  UniqueFd stdout_pipe;  // read end
  UniqueFd stderr_pipe;  // read end
};

// Starts the child. No other child inherits the pipe ends opened for it: they are close-on-exec
// on Linux; on Windows only the child's ends are inheritable, and only while this child is
// created. On Linux the child leads a new process group and inherits no descriptor above 2, and
// a relative executable path is taken from the host's directory, not from `cwd`. Fails with
// system_error_text.
base::Result<StartedChild> start_child(const LaunchSpec& spec);

struct ExitStatus {
  std::optional<int> code;    // the exit code of a child that exited
  std::optional<int> signal;  // the signal that ended it otherwise
  bool operator==(const ExitStatus&) const = default;
};

// Waits until the child has ended without collecting it, so that its process id stays taken
// (and cannot name another process) until reap.
base::Status wait_for_exit(pid_t pid);
// Collects an ended child.
ExitStatus reap(pid_t pid);
// Ends the child at once, and what it started with it: SIGKILL to its process group on Linux,
// its job ended with exit code 1 on Windows. Ending a child that has already ended is no
// failure.
base::Status terminate(pid_t pid);

// Writes all of `bytes`, retrying short writes; a closed reader fails with system_error_text
// (and never with a signal to the host).
base::Status write_all(int fd, std::string_view bytes);

}  // namespace shell::process
