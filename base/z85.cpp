/*
 * Turns bytes into Z85 text and back, one group at a time, by way of a 32-bit value. Encoding and
 * decoding both rest on the one alphabet, from which the digit table is built at compile time. The
 * public functions check the whole length first, so the group helpers can count on full groups.
 * Decoding stops at the first bad group and returns its error, not the bytes read so far.
 */
#include "base/z85.h"

#include <array>

namespace base {
namespace {

constexpr std::string_view kAlphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
constexpr size_t kBytesPerGroup = 4;
constexpr size_t kCharsPerGroup = 5;
// Digits run from 0 to 84, so this value cannot be mistaken for one.
constexpr uint8_t kNotInAlphabet = 0xFF;

// Character → digit value, kNotInAlphabet for every other byte.
constexpr std::array<uint8_t, 256> make_digit_table() {
  std::array<uint8_t, 256> table{};
  table.fill(kNotInAlphabet);
  for (size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<uint8_t>(i);
  }
  return table;
}
constexpr std::array<uint8_t, 256> kDigits = make_digit_table();

uint32_t read_big_endian(std::span<const uint8_t> group) {
  uint32_t value = 0;
  for (uint8_t byte : group) value = value << 8 | byte;
  return value;
}

void append_big_endian(uint32_t value, std::vector<uint8_t>& out) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void append_group(uint32_t value, std::string& out) {
  char digits[kCharsPerGroup];
  // The remainder gives the least significant digit first, so the places are filled from the last
  // to the first: 86 gives the digits 0, 0, 0, 1, 1 and the text "00011".
  for (size_t i = kCharsPerGroup; i-- > 0; value /= 85) digits[i] = kAlphabet[value % 85];
  out.append(digits, kCharsPerGroup);
}

// Reads one five-character group at `offset` of `text`.
Result<uint32_t> decode_group(std::string_view text, size_t offset) {
  // Five digits reach 85^5 - 1 = 4,437,053,124, more than 32 bits hold, so the sum is kept in 64
  // bits and checked after the loop.
  uint64_t value = 0;
  for (size_t i = offset; i < offset + kCharsPerGroup; ++i) {
    // Without the cast, a byte from 0x80 up would be a negative index where char is signed.
    uint8_t digit = kDigits[static_cast<uint8_t>(text[i])];
    if (digit == kNotInAlphabet) {
      return fail("invalid Z85 character at offset " + std::to_string(i));
    }
    value = value * 85 + digit;
  }
  if (value > UINT32_MAX) {
    return fail("Z85 group at offset " + std::to_string(offset) + " exceeds 32 bits");
  }
  return static_cast<uint32_t>(value);
}

}  // namespace

Result<std::string> z85_encode(std::span<const uint8_t> bytes) {
  if (bytes.size() % kBytesPerGroup != 0) {
    return fail("Z85 input length must be a multiple of 4 bytes, got " +
                std::to_string(bytes.size()));
  }
  std::string text;
  text.reserve(bytes.size() / kBytesPerGroup * kCharsPerGroup);
  for (size_t i = 0; i < bytes.size(); i += kBytesPerGroup) {
    append_group(read_big_endian(bytes.subspan(i, kBytesPerGroup)), text);
  }
  return text;
}

Result<std::vector<uint8_t>> z85_decode(std::string_view text) {
  if (text.size() % kCharsPerGroup != 0) {
    return fail("Z85 text length must be a multiple of 5 characters, got " +
                std::to_string(text.size()));
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / kCharsPerGroup * kBytesPerGroup);
  for (size_t i = 0; i < text.size(); i += kCharsPerGroup) {
    auto group = decode_group(text, i);
    if (!group) return group.error();
    append_big_endian(*group, bytes);
  }
  return bytes;
}

}  // namespace base
