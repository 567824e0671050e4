/*
 * Wraps fill_random for callers that cannot go on without randomness, ending in fatal when a draw
 * fails.
 */
#include "base/random.h"

#include <cstring>
#include <string>

#include "base/fatal.h"

namespace base {

uint32_t random_u32() {
  uint8_t bytes[sizeof(uint32_t)];
  if (auto status = fill_random(bytes); !status) fatal(status.message());
  uint32_t value;
  // Copying the bytes avoids an aliasing or misaligned read.
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

void fill_random_or_stop(std::span<uint8_t> out, std::string_view purpose) {
  if (auto status = fill_random(out); !status) {
    fatal("cannot draw " + std::string(purpose) + ": " + status.message());
  }
}

}  // namespace base
