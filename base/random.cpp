#include "base/random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "base/fatal.h"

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

uint32_t random_u32() {
  uint8_t bytes[sizeof(uint32_t)];
  if (auto status = fill_random(bytes); !status) fatal(status.message());
  uint32_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace base
