/*
 * Appends the UTF-8 form of a code point to a string the caller owns.
 */
#include "base/utf8.h"

namespace base {

void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
    return;
  }
  const int extra = code_point < 0x800 ? 1 : code_point < 0x10000 ? 2 : 3;
  static constexpr unsigned char kLeadMarks[] = {0, 0xC0, 0xE0, 0xF0};
  // For U+20AC `extra` is 2: the lead is 0xE0 | 0x2, then 0x82 and 0xAC.
  out += static_cast<char>(kLeadMarks[extra] | (code_point >> (6 * extra)));
  for (int shift = 6 * (extra - 1); shift >= 0; shift -= 6) {
    out += static_cast<char>(0x80 | ((code_point >> shift) & 0x3F));
  }
}

}  // namespace base
