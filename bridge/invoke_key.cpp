#include "bridge/invoke_key.h"

#include <array>
#include <cstdint>

#include "base/fatal.h"
#include "base/random.h"
#include "base/z85.h"

namespace bridge {

std::string draw_invoke_key() {
  std::array<uint8_t, kInvokeKeyBytes> bytes{};
  if (auto drawn = base::fill_random(bytes); !drawn) {
    base::fatal("cannot draw the invoke key: " + drawn.message());
  }
  auto key = base::z85_encode(bytes);
  if (!key) base::fatal("cannot encode the invoke key: " + key.message());
  return std::move(key).value();
}

}  // namespace bridge
