#include "base/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace ascii = base::ascii;

// Bytes of UTF-8 text arrive as (signed) chars; none of them may pass for a letter, a digit
// or a hexadecimal digit, and case folding must leave them as they are.
TEST(Ascii, BytesAboveAsciiBelongToNoClassAndKeepTheirCase) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const char c = static_cast<char>(byte);
    EXPECT_FALSE(ascii::is_ascii(c)) << byte;
    EXPECT_FALSE(ascii::is_alnum(c)) << byte;
    EXPECT_EQ(ascii::hex_value(c), -1) << byte;
    EXPECT_EQ(ascii::to_lower(c), c) << byte;
  }
  EXPECT_EQ(ascii::lowercase("\xC3\x84-Bc-Z"), "\xC3\x84-bc-z");      // "Ä" stays, ASCII folds
  EXPECT_FALSE(ascii::equals_ignoring_case("\xC3\xA4", "\xC3\x84"));  // ä and Ä differ
  EXPECT_TRUE(ascii::equals_ignoring_case("Content-TYPE", "content-type"));
  EXPECT_FALSE(ascii::equals_ignoring_case("ab", "abc"));
}

TEST(Ascii, HexDigitsInEitherCase) {
  const std::string digits = "0123456789abcdefABCDEF";
  const int values[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                        11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
  for (size_t i = 0; i < digits.size(); ++i) EXPECT_EQ(ascii::hex_value(digits[i]), values[i]);
  for (char c : std::string("gG/:@`")) EXPECT_EQ(ascii::hex_value(c), -1) << c;  // neighbours
}

}  // namespace
