/*
 * Checks append_base64 against the standard vectors and the full alphabet, including that it adds
 * to the output string and does not replace it.
 */
#include "base/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace base {
namespace {

// Starts from an empty string, so the result is the encoding alone.
std::string encode(std::string_view text) {
  std::string out;
  append_base64({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, out);
  return out;
}

TEST(Base64, EncodesTheStandardVectors) {
  // RFC 4648, section 10: every remainder of a 3-byte group, padded.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(encode(text), expected) << text;
}

TEST(Base64, UsesEveryCharacterOfTheAlphabetAndAppends) {
  // These 48 bytes are 16 whole groups of three, which give 64 characters and no padding. The
  // expected text holds each character of the alphabet once, so a wrong entry in the encoder shows
  // up.
  std::vector<uint8_t> bytes = {0x00, 0x10, 0x83, 0x10, 0x51, 0x87, 0x20, 0x92, 0x8b, 0x30,
                                0xd3, 0x8f, 0x41, 0x14, 0x93, 0x51, 0x55, 0x97, 0x61, 0x96,
                                0x9b, 0x71, 0xd7, 0x9f, 0x82, 0x18, 0xa3, 0x92, 0x59, 0xa7,
                                0xa2, 0x9a, 0xab, 0xb2, 0xdb, 0xaf, 0xc3, 0x1c, 0xb3, 0xd3,
                                0x5d, 0xb7, 0xe3, 0x9e, 0xbb, 0xf3, 0xdf, 0xbf};
  std::string out = "prefix:";
  append_base64(bytes, out);
  EXPECT_EQ(out, "prefix:ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
}

}  // namespace
}  // namespace base
