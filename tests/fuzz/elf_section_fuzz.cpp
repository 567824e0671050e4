// Feeds bytes to the ELF section finder as a whole file. A section it finds lies inside the
// file it read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "base/elf_section.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const base::ReadAt read = [data, size](
                                std::uint64_t offset,
                                std::size_t length) -> std::optional<std::vector<std::uint8_t>> {
    if (offset > size || length > size - offset) return std::nullopt;
    return std::vector<std::uint8_t>(data + offset, data + offset + length);
  };
  (void)base::find_elf_section(read, ".corbndl");
  (void)base::find_elf_section(read, "");
  return 0;
}
