/*
 * Checks the Z85 coder, which turns each 4 bytes into 5 characters, in both directions and on its
 * refusals, then the random source that also feeds one of the round trips. Errors are compared by
 * their full message, so wording and offsets are part of what is tested.
 */
#include "base/z85.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/random.h"

namespace {

TEST(Z85, EncodesAndDecodesTheReferenceVector) {
  const std::vector<uint8_t> bytes = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  auto text = base::z85_encode(bytes);
  ASSERT_TRUE(text.ok()) << text.message();
  EXPECT_EQ(*text, "HelloWorld");

  auto decoded = base::z85_decode("HelloWorld");
  ASSERT_TRUE(decoded.ok()) << decoded.message();
  EXPECT_EQ(*decoded, bytes);
}

TEST(Z85, EdgeGroupsUseTheFirstAndLastDigits) {
  const std::vector<uint8_t> zeros = {0, 0, 0, 0};
  const std::vector<uint8_t> ones = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(*base::z85_encode(zeros), "00000");
  EXPECT_EQ(*base::z85_encode(ones), "%nSc0");  // 2^32 - 1, the largest group
  EXPECT_EQ(*base::z85_decode("%nSc0"), ones);
  EXPECT_EQ(*base::z85_encode(std::vector<uint8_t>{}), "");
}

TEST(Z85, SixteenRandomBytesRoundTripThroughTwentyCharacters) {
  std::array<uint8_t, 16> key{};
  ASSERT_TRUE(base::fill_random(key).ok());
  auto text = base::z85_encode(key);
  ASSERT_TRUE(text.ok());
  // 16 bytes make 4 groups of 5 characters.
  EXPECT_EQ(text->size(), 20u);
  auto back = base::z85_decode(*text);
  ASSERT_TRUE(back.ok()) << back.message();
  EXPECT_EQ(*back, std::vector<uint8_t>(key.begin(), key.end()));
}

TEST(Z85, RefusesLengthsThatAreNotWholeGroups) {
  const std::vector<uint8_t> five(5, 0);
  EXPECT_EQ(base::z85_encode(five).message(),
            "Z85 input length must be a multiple of 4 bytes, got 5");
  EXPECT_EQ(base::z85_decode("Hello1").message(),
            "Z85 text length must be a multiple of 5 characters, got 6");
}

TEST(Z85, RefusesCharactersOutsideTheAlphabetAndOverflowingGroups) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Offsets count bytes from the start of the whole text, while an overflow reports where its
  // group starts. Every text is a multiple of 5 bytes long, so the length check passes and the
  // later checks are reached. Five "#" digits of value 84 make 85^5 - 1 = 4437053124, above 2^32 -
  // 1.
  const Case cases[] = {
      {"Hello Worl", "invalid Z85 character at offset 5"},
      {"HelloWor~d", "invalid Z85 character at offset 8"},
      {std::string("Hel\0o", 5), "invalid Z85 character at offset 3"},
      {"Hel\xC3\xA9", "invalid Z85 character at offset 3"},
      {"%nSc1", "Z85 group at offset 0 exceeds 32 bits"},  // 2^32
      {"00000#####", "Z85 group at offset 5 exceeds 32 bits"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base::z85_decode(c.text).message(), c.error) << c.text;
  }
}

TEST(Random, FillsLargeBuffersAndDrawsDiffer) {
  // Past the size where the kernel may answer with a short read.
  std::vector<uint8_t> big(1 << 20, 0);
  ASSERT_TRUE(base::fill_random(big).ok());
  // The buffer starts zeroed, so a large unfilled tail would show up as extra zeros. The limit is
  // 8192, against about 4096 expected.
  size_t zeros = std::count(big.begin(), big.end(), 0);
  EXPECT_LT(zeros, big.size() / 128);  // about 1/256 expected

  std::array<uint8_t, 32> a{}, b{};
  ASSERT_TRUE(base::fill_random(a).ok());
  ASSERT_TRUE(base::fill_random(b).ok());
  EXPECT_NE(a, b);
  const uint32_t first = base::random_u32();
  // Fails only if two further draws both equal the first, so a single chance repeat is tolerated.
  EXPECT_FALSE(first == base::random_u32() && first == base::random_u32());
}

}  // namespace
