/*
 * Makes the call key from random bytes and checks presented keys against it; a failed draw or
 * encoding stops the program.
 */
#include "bridge/invoke_key.h"

#include <array>
#include <cstdint>

#include "base/fatal.h"
#include "base/random.h"
#include "base/z85.h"

namespace bridge {

std::string draw_invoke_key() {
  std::array<uint8_t, kInvokeKeyBytes> bytes{};
  base::fill_random_or_stop(bytes, "the invoke key");
  auto key = base::z85_encode(bytes);
  if (!key) base::fatal("cannot encode the invoke key: " + key.message());
  return std::move(key).value();
}

bool invoke_key_matches(std::string_view expected, std::string_view presented) {
  // The accumulator is volatile so that the compiler keeps every comparison.
  volatile std::size_t difference = expected.size() ^ presented.size();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // A missing byte counts as 0. With 20 expected characters and 3 presented, the accumulator
    // starts at 20 ^ 3 = 23, and OR never clears a bit, so the result stays unequal.
    const auto given = static_cast<unsigned char>(i < presented.size() ? presented[i] : 0);
    difference = difference | (static_cast<unsigned char>(expected[i]) ^ given);
  }
  return difference == 0;
}

}  // namespace bridge
