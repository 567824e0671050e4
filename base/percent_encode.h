#pragma once
// Percent-encoding and percent-decoding of URL components, and the UTF-8 clean-up
// that URL text goes through before it is parsed.

#include <string>
#include <string_view>

namespace base {

// The code points each URL component writes as %XX. Every set holds the C0 controls and
// every code point above U+007E; each later set adds a few ASCII characters to an earlier one.
enum class PercentEncodeSet {
  kC0Control,
  kFragment,
  kQuery,
  kSpecialQuery,
  kPath,
  kUserinfo,
  kComponent,
  kFormUrlencoded,
};

bool in_percent_encode_set(PercentEncodeSet set, char32_t code_point);

// Appends UTF-8 `text` to `out`, writing every byte of each code point in `set` as %XX
// (upper-case hex). With `space_as_plus`, U+0020 is written as "+" (form encoding).
void append_percent_encoded(std::string& out, std::string_view text, PercentEncodeSet set,
                            bool space_as_plus = false);
std::string percent_encode(std::string_view text, PercentEncodeSet set, bool space_as_plus = false);

// Replaces each "%" followed by two hex digits with the byte they name; every other byte,
// a lone "%" included, is copied as it is. The result is bytes, not necessarily UTF-8.
std::string percent_decode(std::string_view text);

// Returns `bytes` with every ill-formed UTF-8 sequence replaced by U+FFFD, one replacement per
// maximal ill-formed subpart, as a UTF-8 decoder does.
std::string replace_invalid_utf8(std::string_view bytes);

}  // namespace base
