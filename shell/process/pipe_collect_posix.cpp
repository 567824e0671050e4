// Both output pipes read on the calling thread, waiting on them and on the child's exit
// together with poll.
//
// The collection ends when both pipes reach their ends, or when the child has exited: by then
// everything the child wrote is in the pipes, so what they hold at that moment is read and the
// collection stops. A process the child started that still holds a pipe open (a command left
// running in the background) would otherwise hold the answer for as long as it runs; what it
// writes later is not the child's output.
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "shell/process/launch.h"
#include "shell/process/pipe_reading.h"

namespace shell::process {

namespace {

// A descriptor that becomes readable when the child exits, without collecting it; none (-1)
// where the kernel offers no process descriptors, and the pipes are then read to their ends.
UniqueFd exit_notice(pid_t pid) {
  return UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
}

base::Status append_read(int fd, std::string& sink, std::size_t most, std::size_t& got_bytes) {
  std::array<char, kReadBuffer> buffer{};
  const ssize_t got = read_some(fd, buffer.data(), std::min(most, buffer.size()));
  if (got < 0) return base::fail(system_error_text(static_cast<int>(-got)));
  got_bytes = static_cast<std::size_t>(got);
  return append_collected(sink, buffer.data(), got_bytes);
}

// Reads what the pipe holds now, and no more.
base::Status read_held(int fd, std::string& sink) {
  int held = 0;
  if (::ioctl(fd, FIONREAD, &held) != 0) return base::fail(system_error_text(errno));
  auto left = static_cast<std::size_t>(held);
  while (left > 0) {
    std::size_t got = 0;
    if (auto read = append_read(fd, sink, left, got); !read) return read;
    if (got == 0) break;
    left -= got;
  }
  return {};
}

base::Status read_both(pid_t pid, int out_fd, int err_fd, std::string& out, std::string& err) {
  const UniqueFd exited = exit_notice(pid);
  std::array<pollfd, 3> fds{{{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}, {exited.get(), POLLIN, 0}}};
  std::array<std::string*, 2> sinks{&out, &err};
  int open = 2;
  while (open > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return base::fail(system_error_text(errno));
    }
    for (std::size_t i = 0; i < sinks.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      std::size_t got = 0;
      if (auto read = append_read(fds[i].fd, *sinks[i], kReadBuffer, got); !read) return read;
      if (got == 0) {
        fds[i].fd = -1;
        --open;
      }
    }
    if (open == 0 || fds[2].revents == 0) continue;
    for (std::size_t i = 0; i < sinks.size(); ++i) {
      if (fds[i].fd < 0) continue;
      if (auto read = read_held(fds[i].fd, *sinks[i]); !read) return read;
    }
    return {};
  }
  return {};
}

}  // namespace

ssize_t read_some(int fd, char* buffer, std::size_t size) {
  while (true) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0) return got;
    if (errno != EINTR) return -errno;
  }
}

base::Status collect_output(pid_t pid, int out_fd, int err_fd, std::string& out, std::string& err,
                            const std::function<void()>& stop_child) {
  auto status = read_both(pid, out_fd, err_fd, out, err);
  if (!status) stop_child();
  return status;
}

}  // namespace shell::process
