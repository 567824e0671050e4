#include "shell/process/utf8_check.h"

#include <cstdint>

namespace shell::process {

namespace {

struct LeadByte {
  int width;               // bytes of the character, 0 for a byte that cannot begin one
  std::uint8_t low, high;  // the range of the second byte
};

LeadByte lead(std::uint8_t byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};  // no surrogates
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};  // nothing above U+10FFFF
  return {0, 0, 0};
}

bool continuation(std::uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

std::string invalid(std::size_t length, std::size_t index) {
  return "invalid utf-8 sequence of " + std::to_string(length) + " bytes from index " +
         std::to_string(index);
}

std::string incomplete(std::size_t index) {
  return "incomplete utf-8 byte sequence from index " + std::to_string(index);
}

// The failure of the character starting at `i`, or nothing with its width in `width`.
std::optional<std::string> check_character(std::string_view bytes, std::size_t i, int& width) {
  const auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
  const LeadByte first = lead(at(i));
  if (first.width == 0) return invalid(1, i);
  width = first.width;
  if (i + 1 >= bytes.size()) return incomplete(i);
  if (at(i + 1) < first.low || at(i + 1) > first.high) return invalid(1, i);
  for (int k = 2; k < first.width; ++k) {
    if (i + k >= bytes.size()) return incomplete(i);
    if (!continuation(at(i + k))) return invalid(static_cast<std::size_t>(k), i);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> utf8_error(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<std::uint8_t>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    int width = 0;
    if (auto failure = check_character(bytes, i, width)) return failure;
    i += static_cast<std::size_t>(width);
  }
  return std::nullopt;
}

}  // namespace shell::process
