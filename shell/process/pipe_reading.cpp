#include "shell/process/pipe_reading.h"

#include <unistd.h>

#include <cerrno>

#include "shell/process/child_run.h"

namespace shell::process {

ssize_t read_some(int fd, char* buffer, std::size_t size) {
  while (true) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0) return got;
    if (errno != EINTR) return -errno;
  }
}

base::Status append_collected(std::string& sink, const char* bytes, std::size_t size) {
  if (sink.size() + size > kMaxCollectedBytes) return base::fail(std::string(kOutputTooLarge));
  sink.append(bytes, size);
  return {};
}

}  // namespace shell::process
