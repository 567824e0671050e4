#pragma once
// Base64 with the standard alphabet and "=" padding: every 3-byte group becomes four
// characters. Host answers hand bytes to page scripts this way, a third larger than the bytes
// where a list of numbers would be up to four times as large.

#include <cstdint>
#include <span>
#include <string>

namespace base {

// Appends the base64 text of `bytes` to `out`.
void append_base64(std::span<const uint8_t> bytes, std::string& out);

}  // namespace base
