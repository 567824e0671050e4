// Both output pipes read to their ends: standard error on a helper thread, standard output on
// the calling thread, since an anonymous pipe on Windows cannot be waited on together with
// another. A full pipe never stalls the child, as each has its own reader; a reader that
// gives up stops the child, so the other reader is not left waiting.
#include <windows.h>
// after windows.h
#include <io.h>

#include <algorithm>
#include <array>
#include <thread>

#include "shell/process/launch.h"
#include "shell/process/pipe_reading.h"

namespace shell::process {

namespace {

base::Status read_to_end(int fd, std::string& sink) {
  std::array<char, kReadBuffer> buffer{};
  while (true) {
    const ssize_t got = read_some(fd, buffer.data(), buffer.size());
    if (got == 0) return {};
    if (got < 0) return base::fail(system_error_text(static_cast<int>(-got)));
    auto appended = append_collected(sink, buffer.data(), static_cast<std::size_t>(got));
    if (!appended) return appended;
  }
}

// Reads `fd` to its end; a reader that gives up stops the child, which ends the other pipe.
base::Status read_or_stop(int fd, std::string& sink, const std::function<void()>& stop_child) {
  auto status = read_to_end(fd, sink);
  if (!status) stop_child();
  return status;
}

}  // namespace

// Reads through the descriptor's system handle, so that a failure keeps the system's own code;
// a pipe whose writers have all gone reads as its end.
ssize_t read_some(int fd, char* buffer, std::size_t size) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return -static_cast<ssize_t>(ERROR_INVALID_HANDLE);
  const auto wanted = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
  DWORD got = 0;
  if (ReadFile(handle, buffer, wanted, &got, nullptr)) return static_cast<ssize_t>(got);
  const DWORD error = GetLastError();
  if (error == ERROR_BROKEN_PIPE) return 0;
  return -static_cast<ssize_t>(error);
}

// Here both pipes are read to their ends, whenever the child exits.
base::Status collect_output(pid_t /*pid*/, int out_fd, int err_fd, std::string& out,
                            std::string& err, const std::function<void()>& stop_child) {
  base::Status err_status;
  std::thread err_reader([&] { err_status = read_or_stop(err_fd, err, stop_child); });
  base::Status out_status = read_or_stop(out_fd, out, stop_child);
  err_reader.join();
  return out_status ? err_status : out_status;
}

}  // namespace shell::process
