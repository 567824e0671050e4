// Child processes on Linux: posix_spawn with pipes, waitid without collecting, kill.
//
// Each child leads a process group of its own (set in the child before it runs the program),
// so that ending it ends the processes it started as well, and it holds no descriptor of the
// host's above its three standard streams: everything from 3 up is closed in the child before
// the program runs, whatever its close-on-exec flag.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include "shell/process/launch.h"
#include "shell/process/stream_pipes.h"

extern char** environ;

namespace shell::process {

namespace {

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

base::Result<Pipe> make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return base::fail(system_error_text(errno));
  return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

std::vector<std::string> host_environment() {
  std::vector<std::string> env;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
    env.emplace_back(*entry);
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> list;
  list.reserve(texts.size() + 1);
  for (std::string& text : texts) list.push_back(text.data());
  list.push_back(nullptr);
  return list;
}

// The attributes and actions of one spawn, released together.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // The child's standard streams are the pipe ends (dup2 clears their close-on-exec flag) and
  // every other descriptor is closed; its signals start from their defaults with none blocked;
  // it leads a new process group.
  int prepare(int in, int out, int err, const std::optional<std::string>& cwd) {
    int failed = posix_spawn_file_actions_adddup2(&actions_, in, STDIN_FILENO);
    if (failed == 0) failed = posix_spawn_file_actions_adddup2(&actions_, out, STDOUT_FILENO);
    if (failed == 0) failed = posix_spawn_file_actions_adddup2(&actions_, err, STDERR_FILENO);
    if (failed == 0)
      failed = posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    if (failed == 0 && cwd) failed = posix_spawn_file_actions_addchdir_np(&actions_, cwd->c_str());
    sigset_t none, defaults;
    sigemptyset(&none);
    sigfillset(&defaults);
    if (failed == 0) failed = posix_spawnattr_setsigmask(&attributes_, &none);
    if (failed == 0) failed = posix_spawnattr_setsigdefault(&attributes_, &defaults);
    if (failed == 0) failed = posix_spawnattr_setpgroup(&attributes_, 0);
    if (failed == 0) {
      failed = posix_spawnattr_setflags(
          &attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    }
    return failed;
  }

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// A relative path with a directory part names a program from the host's current directory:
// the child's working directory, which the page may choose, does not decide which program runs.
base::Result<std::string> program_path(const std::string& executable) {
  if (executable.empty() || executable.front() == '/' ||
      executable.find('/') == std::string::npos) {
    return executable;
  }
  std::string directory(PATH_MAX, '\0');
  if (::getcwd(directory.data(), directory.size()) == nullptr) {
    return base::fail(system_error_text(errno));
  }
  directory.resize(std::strlen(directory.c_str()));
  return directory + "/" + executable;
}

}  // namespace

std::string system_error_text(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

int broken_pipe_error() {
  return EPIPE;
}

base::Result<StartedChild> start_child(const LaunchSpec& spec) {
  auto pipes = make_stream_pipes(make_pipe);
  if (!pipes) return pipes.error();
  SpawnSetup setup;
  if (int failed = setup.prepare(pipes->in.read.get(), pipes->out.write.get(),
                                 pipes->err.write.get(), spec.cwd)) {
    return base::fail(system_error_text(failed));
  }
  auto program = program_path(spec.executable);
  if (!program) return program.error();
  std::vector<std::string> argv_texts{spec.executable};
  argv_texts.insert(argv_texts.end(), spec.args.begin(), spec.args.end());
  std::vector<std::string> env_texts = child_environment(host_environment(), spec.env);
  std::vector<char*> argv = pointers(argv_texts);
  std::vector<char*> envp = pointers(env_texts);
  pid_t pid = 0;
  if (int failed = posix_spawnp(&pid, program->c_str(), setup.actions(), setup.attributes(),
                                argv.data(), envp.data())) {
    return base::fail(system_error_text(failed));
  }
  // The child's ends stay open only in the child.
  return StartedChild{pid, std::move(pipes->in.write), std::move(pipes->out.read),
                      std::move(pipes->err.read)};
}

base::Status wait_for_exit(pid_t pid) {
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0) {
    if (errno != EINTR) return base::fail(system_error_text(errno));
  }
  return {};
}

ExitStatus reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return {};
  }
  if (WIFEXITED(status)) return {WEXITSTATUS(status), std::nullopt};
  if (WIFSIGNALED(status)) return {std::nullopt, WTERMSIG(status)};
  return {};
}

// The child leads its process group, whose id is its own.
base::Status terminate(pid_t pid) {
  if (::kill(-pid, SIGKILL) != 0 && errno != ESRCH) return base::fail(system_error_text(errno));
  return {};
}

base::Status write_all(int fd, std::string_view bytes) {
  // A write to a pipe whose reader is gone raises SIGPIPE at the writing thread; it is held
  // back here and taken off again, so that the write fails with EPIPE instead.
  sigset_t pipe_signal, previous;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  int failure = 0;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      failure = errno;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (failure == EPIPE) {
    const timespec now{0, 0};
    while (sigtimedwait(&pipe_signal, nullptr, &now) == SIGPIPE) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (failure != 0) return base::fail(system_error_text(failure));
  return {};
}

}  // namespace shell::process
