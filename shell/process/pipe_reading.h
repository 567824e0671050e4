#pragma once
// Reading a child's output pipes. Reading one pipe is the same everywhere; reading two at once
// to their ends differs by platform (one unit each: pipe_collect_posix.cpp waits on both with
// poll, pipe_collect_win32.cpp reads each on its own thread, since Windows pipes cannot be
// polled).

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

#include "base/result.h"

namespace shell::process {

inline constexpr std::size_t kReadBuffer = 8192;

// Reads once, retrying interrupted reads: bytes read, 0 at the end (on Windows also when the
// writer has gone), or minus the system's error code (see system_error_text). One unit per
// platform, beside collect_output.
ssize_t read_some(int fd, char* buffer, std::size_t size);

// Appends `size` bytes to `sink` unless that makes it hold more than kMaxCollectedBytes, which
// fails with kOutputTooLarge.
base::Status append_collected(std::string& sink, const char* bytes, std::size_t size);

// Reads both output pipes of the child `pid`, each into its string, on the calling thread (and,
// where the platform needs one, a helper thread joined before returning): to their ends, or on
// Linux until the child has exited and what the pipes held then has been read. Fails with the
// system's text, or with kOutputTooLarge once either string would pass kMaxCollectedBytes; on
// failure it calls `stop_child` first, so that a pipe still being read reaches its end.
base::Status collect_output(pid_t pid, int out_fd, int err_fd, std::string& out, std::string& err,
                            const std::function<void()>& stop_child);

}  // namespace shell::process
