#pragma once
// SipHash: a keyed hash for tables indexed by outside input. Without the key, which each
// process draws at random, nobody can choose inputs whose hashes collide, so such a table
// keeps its constant cost per entry whatever a page sends. (The standard library's string
// hash has a fixed seed and known collisions.)

#include <cstdint>
#include <string_view>

namespace base {

struct SipKey {
  std::uint64_t k0 = 0;
  std::uint64_t k1 = 0;
};

// SipHash with C rounds per 8-byte word and D finishing rounds.
template <int C, int D>
std::uint64_t siphash(const SipKey& key, std::string_view data);

// SipHash-1-3, the fast variant hash tables use.
inline std::uint64_t siphash13(const SipKey& key, std::string_view data) {
  return siphash<1, 3>(key, data);
}
// SipHash-2-4, the variant of the reference test vectors.
inline std::uint64_t siphash24(const SipKey& key, std::string_view data) {
  return siphash<2, 4>(key, data);
}

// A key drawn at random once per process.
const SipKey& process_sip_key();

}  // namespace base
