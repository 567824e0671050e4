#pragma once
// Finds a named section in a 64-bit little-endian ELF file by its section headers. The file
// is read piecewise through `read`, so only the headers and the section-name table are read,
// each bounded; a file of another form, or one whose headers point outside it, finds nothing.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace base {

struct ElfSection {
  std::uint64_t address = 0;  // where the section is when loaded, before the load bias
  std::uint64_t offset = 0;   // in the file
  std::uint64_t size = 0;
  bool loaded = false;  // occupies memory in the running program (SHF_ALLOC)
};

// Reads `size` bytes at `offset`; none when the file ends before.
using ReadAt =
    std::function<std::optional<std::vector<std::uint8_t>>(std::uint64_t offset, std::size_t size)>;

std::optional<ElfSection> find_elf_section(const ReadAt& read, std::string_view name);

}  // namespace base
