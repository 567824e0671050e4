/*
 * Tests the limit before appending, so a refused read leaves the sink as it was; exactly
 * kMaxCollectedBytes still fits.
 */
#include "shell/process/pipe_reading.h"

#include "shell/process/child_run.h"

namespace shell::process {

base::Status append_collected(std::string& sink, const char* bytes, std::size_t size) {
  if (sink.size() + size > kMaxCollectedBytes) return base::fail(std::string(kOutputTooLarge));
  sink.append(bytes, size);
  return {};
}

}  // namespace shell::process
