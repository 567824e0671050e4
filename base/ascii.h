#pragma once
// ASCII character classes and case folding, independent of the C locale. Parsers of outside
// input (URLs, headers, settings, versions) use these so that a byte outside ASCII is never
// taken for a letter or a digit, whatever locale the process runs in. A `char` argument with
// its high bit set converts to a large code point and so belongs to no class.

#include <string>
#include <string_view>

namespace base::ascii {

constexpr bool is_ascii(char32_t c) {
  return c < 0x80;
}
constexpr bool is_digit(char32_t c) {
  return c >= '0' && c <= '9';
}
constexpr bool is_upper(char32_t c) {
  return c >= 'A' && c <= 'Z';
}
constexpr bool is_lower(char32_t c) {
  return c >= 'a' && c <= 'z';
}
constexpr bool is_alpha(char32_t c) {
  return is_upper(c) || is_lower(c);
}
constexpr bool is_alnum(char32_t c) {
  return is_alpha(c) || is_digit(c);
}

// The value of a hexadecimal digit in either case, or -1.
constexpr int hex_value(char32_t c) {
  if (is_digit(c)) return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}
constexpr bool is_hex_digit(char32_t c) {
  return hex_value(c) >= 0;
}

constexpr char to_lower(char c) {
  return is_upper(static_cast<unsigned char>(c)) ? static_cast<char>(c - 'A' + 'a') : c;
}

// `text` with its ASCII capitals made small; every other byte unchanged.
inline std::string lowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = to_lower(c);
  return out;
}

inline bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (!is_ascii(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

inline bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (to_lower(a[i]) != to_lower(b[i])) return false;
  }
  return true;
}

}  // namespace base::ascii
