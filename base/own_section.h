#pragma once
// The bytes of one of the running program's own sections, as the loader placed them in memory
// (one unit per executable format: own_section_elf.cpp, own_section_pe.cpp).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace base {

// The largest section read; a larger one is taken as no marker of ours.
inline constexpr std::size_t kMaxOwnSection = 1 << 20;

// The bytes of section `name` of the running executable as it is loaded, or none when the
// executable has no such loaded section (or one above kMaxOwnSection).
std::optional<std::vector<std::uint8_t>> own_loaded_section(std::string_view name);

}  // namespace base
