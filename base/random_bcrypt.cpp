// The random source on Windows: the system's preferred generator through BCryptGenRandom.
#include <windows.h>
// after windows.h, which it needs
#include <bcrypt.h>

#include <algorithm>
#include <string>

#include "base/random.h"

namespace base {

Status fill_random(std::span<uint8_t> out) {
  // BCryptGenRandom takes a 32-bit length, so a larger request is drawn in pieces.
  constexpr size_t kMaxPiece = 0x40000000;
  for (size_t filled = 0; filled < out.size();) {
    const auto piece = static_cast<ULONG>(std::min(out.size() - filled, kMaxPiece));
    const NTSTATUS status =
        BCryptGenRandom(nullptr, out.data() + filled, piece, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (!BCRYPT_SUCCESS(status)) {
      return fail("unable to read the random source: status " +
                  std::to_string(static_cast<unsigned long>(status)));
    }
    filled += piece;
  }
  return {};
}

}  // namespace base
