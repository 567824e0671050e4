#pragma once
// Z85: the ZeroMQ base-85 text encoding. Every 4-byte group, read big-endian, becomes five
// characters of a printable alphabet, most significant digit first.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace base {

// Encodes bytes as Z85 text; the input length must be a multiple of 4.
Result<std::string> z85_encode(std::span<const uint8_t> bytes);

// Decodes Z85 text; refuses lengths that are not a multiple of 5, characters outside the
// alphabet and groups whose value does not fit in 32 bits.
Result<std::vector<uint8_t>> z85_decode(std::string_view text);

}  // namespace base
