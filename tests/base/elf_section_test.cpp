/*
 * Runs the ELF section finder over the bytes of the running test program, then over damaged copies
 * of them. Each test loads the executable into memory, and a reader callback hands out ranges of
 * those bytes, so the finder asks for data in the same way whether the file is whole, altered or
 * cut short.
 */
#include "base/elf_section.h"
#include "base/own_section.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace base {
namespace {

std::vector<std::uint8_t> own_file() {
  std::ifstream file("/proc/self/exe", std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The callback holds a reference, so the vector must outlive it.
ReadAt from(const std::vector<std::uint8_t>& bytes) {
  return
      [&bytes](std::uint64_t offset, std::size_t size) -> std::optional<std::vector<std::uint8_t>> {
        // Comparing `size` with what is left after `offset` avoids a sum that could overflow, and
        // the first test keeps the subtraction from wrapping.
        if (offset > bytes.size() || size > bytes.size() - offset) return std::nullopt;
        const auto start = bytes.begin() + static_cast<std::ptrdiff_t>(offset);
        return std::vector<std::uint8_t>(start, start + static_cast<std::ptrdiff_t>(size));
      };
}

TEST(ElfSection, FindsSectionsOfThisProgram) {
  const auto bytes = own_file();
  const auto text = find_elf_section(from(bytes), ".text");
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->loaded);
  EXPECT_GT(text->size, 0u);
  const auto names = find_elf_section(from(bytes), ".shstrtab");
  ASSERT_TRUE(names);
  // The section name table is only in the file and is not mapped into memory.
  EXPECT_FALSE(names->loaded);
  EXPECT_FALSE(find_elf_section(from(bytes), ".no-such-section"));
  EXPECT_FALSE(find_elf_section(from(bytes), ""));  // the null section has no name to match
  EXPECT_FALSE(own_loaded_section(".no-such-section"));
}

TEST(ElfSection, RefusesFilesOfAnotherFormOrCutShort) {
  const auto bytes = own_file();
  struct Case {
    std::vector<std::uint8_t> file;
    const char* why;
  };
  std::vector<std::uint8_t> big_endian = bytes;
  // Byte 5 of an ELF file is its data encoding, and 2 means big-endian.
  big_endian[5] = 2;
  std::vector<std::uint8_t> headers_outside = bytes;
  // The table's offset is the eight-byte field at 0x28, so in a little-endian file its seventh
  // byte on is the most significant.
  headers_outside[0x28 + 7] = 0x7f;  // section header table far past the end
  const std::vector<Case> cases = {
      {{}, "empty"},
      {{bytes.begin(), bytes.begin() + 64}, "only the file header"},
      {std::vector<std::uint8_t>(4096, 0), "no ELF magic"},
      {big_endian, "big-endian"},
      {headers_outside, "headers outside the file"},
  };
  for (const auto& c : cases) EXPECT_FALSE(find_elf_section(from(c.file), ".text")) << c.why;
}

}  // namespace
}  // namespace base
