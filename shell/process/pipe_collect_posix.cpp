// Both output pipes read on the calling thread, waiting on them together with poll.
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "shell/process/launch.h"
#include "shell/process/pipe_reading.h"

namespace shell::process {

namespace {

base::Status read_both(int out_fd, int err_fd, std::string& out, std::string& err) {
  std::array<pollfd, 2> fds{{{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}}};
  std::array<std::string*, 2> sinks{&out, &err};
  std::array<char, kReadBuffer> buffer{};
  int open = 2;
  while (open > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return base::fail(system_error_text(errno));
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = read_some(fds[i].fd, buffer.data(), buffer.size());
      if (got < 0) return base::fail(system_error_text(static_cast<int>(-got)));
      if (got == 0) {
        fds[i].fd = -1;
        --open;
        continue;
      }
      auto appended = append_collected(*sinks[i], buffer.data(), static_cast<std::size_t>(got));
      if (!appended) return appended;
    }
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

base::Status collect_output(int out_fd, int err_fd, std::string& out, std::string& err,
                            const std::function<void()>& stop_child) {
  auto status = read_both(out_fd, err_fd, out, err);
  if (!status) stop_child();
  return status;
}

}  // namespace shell::process
