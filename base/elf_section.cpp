/*
 * Looks up a section in three bounded reads: the file header, the section header table, then the
 * table of section names. Each read depends on values from the one before, so these are checked
 * before they are used as sizes or indexes. A failed read or check ends the search with nullopt.
 */
#include "base/elf_section.h"

#include <cstring>

namespace base {

namespace {

constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kSectionHeaderSize = 64;
constexpr std::size_t kMaxSections = 4096;
constexpr std::size_t kMaxNameTable = 1 << 20;
constexpr std::uint64_t kAllocFlag = 0x2;
constexpr unsigned char kMagic[] = {0x7f, 'E', 'L', 'F', 2 /* 64-bit */, 1 /* little-endian */};

// Does no bounds check: the caller ensures that `at + sizeof(Int)` lies within `bytes`. The bytes
// 0x34 0x12 read as 0x1234.
template <class Int>
Int little_endian(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  Int value = 0;
  for (std::size_t i = 0; i < sizeof(Int); ++i) value |= Int(bytes[at + i]) << (8 * i);
  return value;
}

struct SectionHeader {
  std::uint32_t name = 0;
  ElfSection section;
};

SectionHeader section_header(const std::vector<std::uint8_t>& bytes) {
  SectionHeader header;
  header.name = little_endian<std::uint32_t>(bytes, 0);
  header.section.loaded = (little_endian<std::uint64_t>(bytes, 8) & kAllocFlag) != 0;
  header.section.address = little_endian<std::uint64_t>(bytes, 16);
  header.section.offset = little_endian<std::uint64_t>(bytes, 24);
  header.section.size = little_endian<std::uint64_t>(bytes, 32);
  return header;
}

// An offset past the table gives an empty name, and strnlen stops at the table's end if the last
// name has no terminating zero.
std::string_view name_at(const std::vector<std::uint8_t>& table, std::uint32_t at) {
  if (at >= table.size()) return {};
  const char* start = reinterpret_cast<const char*>(table.data()) + at;
  return {start, strnlen(start, table.size() - at)};
}

}  // namespace

std::optional<ElfSection> find_elf_section(const ReadAt& read, std::string_view name) {
  const auto header = read(0, kHeaderSize);
  if (!header || header->size() != kHeaderSize ||
      std::memcmp(header->data(), kMagic, sizeof kMagic) != 0) {
    return std::nullopt;
  }
  const auto table_offset = little_endian<std::uint64_t>(*header, 0x28);
  const auto entry_size = little_endian<std::uint16_t>(*header, 0x3A);
  const auto count = little_endian<std::uint16_t>(*header, 0x3C);
  const auto names_index = little_endian<std::uint16_t>(*header, 0x3E);
  // `names_index >= count` also refuses a count of zero, so header_of(names_index) below stays
  // inside the table.
  if (entry_size != kSectionHeaderSize || count > kMaxSections || names_index >= count) {
    return std::nullopt;
  }
  // At most 4096 * 64 bytes, 256 KiB, because count was checked above.
  const auto table = read(table_offset, std::size_t{count} * kSectionHeaderSize);
  if (!table || table->size() != std::size_t{count} * kSectionHeaderSize) return std::nullopt;
  const auto header_of = [&](std::size_t index) {
    const auto start = table->begin() + static_cast<std::ptrdiff_t>(index * kSectionHeaderSize);
    return section_header({start, start + kSectionHeaderSize});
  };
  const auto names_section = header_of(names_index).section;
  // The size comes from the file, so it is limited before a buffer of that size is requested.
  if (names_section.size > kMaxNameTable) return std::nullopt;
  const auto names = read(names_section.offset, names_section.size);
  if (!names || names->size() != names_section.size) return std::nullopt;
  // Entry 0 is the reserved null section.
  for (std::size_t index = 1; index < count; ++index) {
    const auto entry = header_of(index);
    if (name_at(*names, entry.name) == name) return entry.section;
  }
  return std::nullopt;
}

}  // namespace base
