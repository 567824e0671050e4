// The running program's own sections on Linux: found in the ELF file of the executable and
// read from memory where the loader placed them.
#include <link.h>

#include <fstream>

#include "base/elf_section.h"
#include "base/own_section.h"

namespace base {

std::optional<std::vector<std::uint8_t>> own_loaded_section(std::string_view name) {
  std::ifstream file("/proc/self/exe", std::ios::binary);
  if (!file) return std::nullopt;
  const ReadAt read = [&file](std::uint64_t offset,
                              std::size_t size) -> std::optional<std::vector<std::uint8_t>> {
    std::vector<std::uint8_t> bytes(size);
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
      return std::nullopt;
    }
    return bytes;
  };
  const auto section = find_elf_section(read, name);
  if (!section || !section->loaded || section->size > kMaxOwnSection) return std::nullopt;
  // The first object the loader reports is the executable; its address is the load bias.
  ElfW(Addr) bias = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        *static_cast<ElfW(Addr)*>(out) = info->dlpi_addr;
        return 1;
      },
      &bias);
  // The loader tells the load bias only as a number.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  const auto* start = reinterpret_cast<const std::uint8_t*>(bias + section->address);
  return std::vector<std::uint8_t>(start, start + section->size);
}

}  // namespace base
