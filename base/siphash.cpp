/*
 * Computes SipHash with the round counts as template parameters, and holds the key that one
 * process uses. siphash mixes the key into four state words, absorbs the data eight bytes at a
 * time, then runs the finishing rounds and folds the state into one number. The key is made on the
 * first request and shared from then on.
 */
#include "base/siphash.h"

#include <bit>
#include <cstddef>

#include "base/random.h"

namespace base {

namespace {

struct SipState {
  std::uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13) ^ v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16) ^ v2;
    v0 += v3;
    v3 = std::rotl(v3, 21) ^ v0;
    v2 += v1;
    v1 = std::rotl(v1, 17) ^ v2;
    v2 = std::rotl(v2, 32);
  }

  template <int Rounds>
  void absorb(std::uint64_t word) {
    v3 ^= word;
    for (int i = 0; i < Rounds; ++i) round();
    v0 ^= word;
  }
};

// Bytes [at, at + count) of `data` as a little-endian number.
std::uint64_t little_endian(std::string_view data, std::size_t at, std::size_t count) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < count; ++i) {
    word |= std::uint64_t{static_cast<unsigned char>(data[at + i])} << (8 * i);
  }
  return word;
}

std::uint64_t random_u64() {
  return (std::uint64_t{random_u32()} << 32) | random_u32();
}

}  // namespace

template <int C, int D>
std::uint64_t siphash(const SipKey& key, std::string_view data) {
  SipState state{key.k0 ^ 0x736f6d6570736575, key.k1 ^ 0x646f72616e646f6d,
                 key.k0 ^ 0x6c7967656e657261, key.k1 ^ 0x7465646279746573};
  // Rounds down to a multiple of 8: 13 bytes give one full word and a 5-byte tail.
  const std::size_t whole = data.size() / 8 * 8;
  for (std::size_t at = 0; at < whole; at += 8) state.absorb<C>(little_endian(data, at, 8));
  // The last word: the bytes left over and, in its top byte, the length.
  state.absorb<C>(little_endian(data, whole, data.size() - whole) |
                  (std::uint64_t{data.size() & 0xff} << 56));
  state.v2 ^= 0xff;
  for (int i = 0; i < D; ++i) state.round();
  return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

// The template body is local to this file, so each pair of round counts used elsewhere needs an
// instantiation here to link.
template std::uint64_t siphash<1, 3>(const SipKey&, std::string_view);
template std::uint64_t siphash<2, 4>(const SipKey&, std::string_view);

const SipKey& process_sip_key() {
  static const SipKey key{random_u64(), random_u64()};
  return key;
}

}  // namespace base
