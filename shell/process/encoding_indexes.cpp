#include "shell/process/encoding_indexes.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace shell::process {

namespace {

struct GbRange {
  std::uint32_t pointer;
  char32_t code_point;
};

struct SingleByteIndex {
  std::string_view name;
  SingleByteTable code_points;
};

#include "shell/process/encoding_indexes.inc"

// One multi-byte index: the code points from its first pointer on (0 for none), and the
// sorted pointers whose code point lies in the second or third plane.
struct IndexTable {
  std::uint32_t first;
  std::span<const std::uint16_t> values;
  std::span<const std::uint16_t> astral;
};

// In the order of MultiByteIndex.
const IndexTable kIndexes[] = {
    {kBig5First, kBig5Values, kBig5Astral}, {kEucKrFirst, kEucKrValues, {}},
    {kGb18030First, kGb18030Values, {}},    {kJis0208First, kJis0208Values, {}},
    {kJis0212First, kJis0212Values, {}},
};

constexpr char32_t kAstralBase = 0x20000;

// Encodings that read the index of another.
struct IndexAlias {
  std::string_view encoding;
  std::string_view index;
};
constexpr IndexAlias kIndexAliases[] = {{"iso-8859-8-i", "iso-8859-8"}};

// The gb18030 ranges: pointers past the two-plane range and the one pointer the ranges skip.
constexpr std::uint32_t kLastBmpRangePointer = 39419;
constexpr std::uint32_t kFirstAstralPointer = 189000;
constexpr std::uint32_t kLastAstralPointer = 1237575;
constexpr std::uint32_t kSkippedPointer = 7457;
constexpr char32_t kSkippedCodePoint = 0xE7C7;

}  // namespace

std::optional<char32_t> index_code_point(MultiByteIndex index, std::uint32_t pointer) {
  const IndexTable& table = kIndexes[static_cast<std::size_t>(index)];
  if (pointer < table.first || pointer - table.first >= table.values.size()) return std::nullopt;
  const char32_t value = table.values[pointer - table.first];
  if (value == 0) return std::nullopt;
  const bool astral = std::binary_search(table.astral.begin(), table.astral.end(), pointer);
  return astral ? kAstralBase + value : value;
}

std::optional<char32_t> gb18030_ranges_code_point(std::uint32_t pointer) {
  if ((pointer > kLastBmpRangePointer && pointer < kFirstAstralPointer) ||
      pointer > kLastAstralPointer) {
    return std::nullopt;
  }
  if (pointer == kSkippedPointer) return kSkippedCodePoint;
  const auto after = std::upper_bound(
      std::begin(kGb18030Ranges), std::end(kGb18030Ranges), pointer,
      [](std::uint32_t wanted, const GbRange& range) { return wanted < range.pointer; });
  const GbRange& range = *std::prev(after);
  return range.code_point + (pointer - range.pointer);
}

const SingleByteTable* single_byte_index(std::string_view name) {
  for (const IndexAlias& alias : kIndexAliases) {
    if (alias.encoding == name) name = alias.index;
  }
  for (const SingleByteIndex& index : kSingleByteIndexes) {
    if (index.name == name) return &index.code_points;
  }
  return nullptr;
}

}  // namespace shell::process
