// The random source on Linux: the kernel's getrandom.
#include <sys/random.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "base/random.h"

namespace base {

Status fill_random(std::span<uint8_t> out) {
  // getrandom may return fewer bytes than asked (large requests, signals), so loop until full.
  size_t filled = 0;
  while (filled < out.size()) {
    ssize_t got = getrandom(out.data() + filled, out.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail("unable to read the random source: " + std::generic_category().message(errno));
    }
    filled += static_cast<size_t>(got);
  }
  return {};
}

}  // namespace base
