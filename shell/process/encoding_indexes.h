#pragma once
// The index tables of the Encoding Standard that the legacy decoders read: for each multi-byte
// index the code point of a pointer, the gb18030 ranges, and the single-byte indexes. The
// tables are generated from the standard's index data (scripts/make_encoding_indexes.py).

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace shell::process {

enum class MultiByteIndex { Big5, EucKr, Gb18030, Jis0208, Jis0212 };

// The code point of `pointer` in `index`; nothing where the index has none.
std::optional<char32_t> index_code_point(MultiByteIndex index, std::uint32_t pointer);

// The index gb18030 ranges code point of `pointer` (four-byte sequences); nothing for a
// pointer outside the ranges.
std::optional<char32_t> gb18030_ranges_code_point(std::uint32_t pointer);

// The code points of the bytes 0x80 to 0xFF, 0 for a byte without one.
using SingleByteTable = std::array<char16_t, 128>;

// The single-byte index of the encoding `name` ("koi8-u", "iso-8859-8-i"), or null when it is
// not a single-byte encoding.
const SingleByteTable* single_byte_index(std::string_view name);

}  // namespace shell::process
