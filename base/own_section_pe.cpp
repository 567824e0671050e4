// The running program's own sections on Windows: the section table of the loaded image,
// which the loader maps as a whole.
#include <windows.h>

#include <cstring>

#include "base/own_section.h"

namespace base {

namespace {

// The 8-byte name field of a section header holds the name padded with NULs; a name of exactly
// eight bytes fills it without a terminator.
bool has_name(const IMAGE_SECTION_HEADER& header, std::string_view name) {
  if (name.empty() || name.size() > IMAGE_SIZEOF_SHORT_NAME) return false;
  const auto* field = reinterpret_cast<const char*>(header.Name);
  const std::string_view stored(field, strnlen(field, IMAGE_SIZEOF_SHORT_NAME));
  return stored == name;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> own_loaded_section(std::string_view name) {
  const auto* image = reinterpret_cast<const std::uint8_t*>(GetModuleHandleW(nullptr));
  if (image == nullptr) return std::nullopt;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
  const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(nt);
  for (WORD index = 0; index < nt->FileHeader.NumberOfSections; ++index) {
    const auto& header = sections[index];
    if (!has_name(header, name)) continue;
    // VirtualSize is the section's own size; the size in the file is rounded up.
    if (header.Misc.VirtualSize > kMaxOwnSection) return std::nullopt;
    const auto* start = image + header.VirtualAddress;
    return std::vector<std::uint8_t>(start, start + header.Misc.VirtualSize);
  }
  return std::nullopt;
}

}  // namespace base
