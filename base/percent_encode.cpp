/*
 * Writes and reads %XX escapes byte by byte and repairs ill-formed UTF-8. The sets of characters
 * to escape are bit masks built at compile time, each from an earlier one, and encoding looks up
 * every byte in the set its caller names. Bytes from 0x80 up are escaped under any set, so a
 * multi-byte character becomes one escape per byte. The repair classifies a lead byte, measures
 * how much of its sequence is well formed, and copies it whole or puts one replacement in its
 * place.
 */
#include "base/percent_encode.h"

#include <array>
#include <cstdint>

#include "base/ascii.h"

namespace base {
namespace {

// A set of ASCII bytes as a 128-bit mask.
struct AsciiSet {
  uint64_t low = 0;
  uint64_t high = 0;

  constexpr bool has(unsigned char c) const {
    if (c >= 128) return false;
    // For example '?' (63) is bit 63 of low, and '^' (94) is bit 30 of high.
    return c < 64 ? (low >> c) & 1 : (high >> (c - 64)) & 1;
  }
  // Returns an extended copy. The characters must be ASCII: a byte of 128 or more would shift by
  // 64 or more, which is undefined.
  constexpr AsciiSet with(std::string_view chars) const {
    AsciiSet out = *this;
    for (char ch : chars) {
      auto c = static_cast<unsigned char>(ch);
      if (c < 64) {
        out.low |= uint64_t{1} << c;
      } else {
        out.high |= uint64_t{1} << (c - 64);
      }
    }
    return out;
  }
};

// C0 controls (U+0000 to U+001F) and U+007F; code points above U+007F are in every set.
constexpr AsciiSet kC0ControlSet{0xFFFFFFFFu, uint64_t{1} << 63};
constexpr AsciiSet kFragmentSet = kC0ControlSet.with(" \"<>`");
// Starts from the C0 set and not the fragment set, because it has '#' but lacks the backtick.
constexpr AsciiSet kQuerySet = kC0ControlSet.with(" \"#<>");
constexpr AsciiSet kSpecialQuerySet = kQuerySet.with("'");
constexpr AsciiSet kPathSet = kQuerySet.with("?^`{}");
constexpr AsciiSet kUserinfoSet = kPathSet.with("/:;=@[\\]|");
constexpr AsciiSet kComponentSet = kUserinfoSet.with("$%&+,");
constexpr AsciiSet kFormUrlencodedSet = kComponentSet.with("!'()~");

// Indexed by PercentEncodeSet.
constexpr std::array<AsciiSet, 8> kSets = {
    kC0ControlSet, kFragmentSet, kQuerySet,     kSpecialQuerySet,
    kPathSet,      kUserinfoSet, kComponentSet, kFormUrlencodedSet,
};

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool byte_in_set(PercentEncodeSet set, unsigned char c) {
  return c >= 128 || kSets[static_cast<size_t>(set)].has(c);
}

// Length of the UTF-8 sequence that starts with `lead`, and the range its second byte must
// fall in; zero length for a byte that cannot start a sequence.
struct Utf8Lead {
  int length;
  unsigned char second_low;
  unsigned char second_high;
};

// The narrowed second-byte ranges shut out overlong forms (0xE0, 0xF0), surrogates (0xED) and
// values above U+10FFFF (0xF4); 0xC0 and 0xC1 could only begin overlong forms. The 0xED test must
// come before the wider 0xE1 to 0xEF one.
Utf8Lead utf8_lead(unsigned char lead) {
  if (lead < 0x80) return {1, 0, 0};
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  return {0, 0, 0};
}

// Number of bytes of the well-formed prefix of the sequence at `pos` (the maximal subpart);
// equal to the sequence length when the whole sequence is well formed.
size_t valid_prefix(std::string_view bytes, size_t pos, const Utf8Lead& lead) {
  // The lead byte is already accepted, so the count starts at 1. For E2 82 41 it ends at 2,
  // because 41 is no continuation byte.
  size_t taken = 1;
  for (; taken < static_cast<size_t>(lead.length) && pos + taken < bytes.size(); ++taken) {
    auto c = static_cast<unsigned char>(bytes[pos + taken]);
    unsigned char low = taken == 1 ? lead.second_low : 0x80;
    unsigned char high = taken == 1 ? lead.second_high : 0xBF;
    if (c < low || c > high) break;
  }
  return taken;
}

}  // namespace

bool in_percent_encode_set(PercentEncodeSet set, char32_t code_point) {
  // The range test must run first: the cast would cut U+0141 down to 0x41, the letter A.
  return code_point > 0x7E ||
         kSets[static_cast<size_t>(set)].has(static_cast<unsigned char>(code_point));
}

void append_percent_encoded(std::string& out, std::string_view text, PercentEncodeSet set,
                            bool space_as_plus) {
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    // Tested before the set, since most sets hold the space and would write it as %20.
    if (space_as_plus && c == ' ') {
      out += '+';
    } else if (byte_in_set(set, c)) {
      out += '%';
      out += kHexDigits[c >> 4];
      out += kHexDigits[c & 0xF];
    } else {
      out += ch;
    }
  }
}

std::string percent_encode(std::string_view text, PercentEncodeSet set, bool space_as_plus) {
  std::string out;
  out.reserve(text.size());
  append_percent_encoded(out, text, set, space_as_plus);
  return out;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A cut-off escape such as "%4" at the end of the text fails the length test and is copied as
    // it is.
    if (text[i] == '%' && i + 2 < text.size() && ascii::hex_value(text[i + 1]) >= 0 &&
        ascii::hex_value(text[i + 2]) >= 0) {
      out += static_cast<char>(ascii::hex_value(text[i + 1]) * 16 + ascii::hex_value(text[i + 2]));
      // Skips the digits just used, so decoding is a single pass: "%2541" gives "%41", not "A".
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string replace_invalid_utf8(std::string_view bytes) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  size_t pos = 0;
  while (pos < bytes.size()) {
    Utf8Lead lead = utf8_lead(static_cast<unsigned char>(bytes[pos]));
    if (lead.length == 0) {
      out += kReplacement;
      ++pos;
      continue;
    }
    size_t taken = valid_prefix(bytes, pos, lead);
    if (taken == static_cast<size_t>(lead.length)) {
      out.append(bytes.substr(pos, taken));
    } else {
      out += kReplacement;
    }
    // At least one byte is taken, so the loop ends. The byte that broke a sequence is not taken
    // but read as a new lead: E2 82 41 gives U+FFFD and then "A".
    pos += taken;
  }
  return out;
}

}  // namespace base
