#include "base/siphash.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

// The key 00 01 ... 0f of the reference test vectors.
constexpr SipKey kVectorKey{0x0706050403020100, 0x0f0e0d0c0b0a0908};

// Bytes 00 01 ... n-1, the reference vectors' messages.
std::string counting_bytes(std::size_t n) {
  std::string bytes;
  for (std::size_t i = 0; i < n; ++i) bytes.push_back(static_cast<char>(i));
  return bytes;
}

TEST(SipHash, MatchesTheReferenceVectors) {
  struct Case {
    std::size_t length;
    std::uint64_t expected;
  };
  const Case cases[] = {
      {0, 0x726fdb47dd0e0e31},   // only the length word
      {1, 0x74f839c593dc67fd},   // one byte left over
      {15, 0xa129ca6149be45e5},  // a whole word and seven bytes
  };
  for (const auto& [length, expected] : cases) {
    EXPECT_EQ(siphash24(kVectorKey, counting_bytes(length)), expected) << length << " bytes";
  }
}

TEST(SipHash, TheKeyChangesTheHash) {
  const SipKey other{kVectorKey.k0 ^ 1, kVectorKey.k1};
  EXPECT_NE(siphash13(kVectorKey, "key1"), siphash13(other, "key1"));
  EXPECT_NE(siphash13(kVectorKey, "key1"), siphash13(kVectorKey, "key2"));
  EXPECT_EQ(&process_sip_key(), &process_sip_key());
}

}  // namespace
}  // namespace base
