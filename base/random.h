#pragma once
// Randomness from the operating system's cryptographic source.

#include <cstdint>
#include <span>
#include <string_view>

#include "base/result.h"

namespace base {

// Fills `out` completely from the system's cryptographic random source (one unit per
// platform: random_getrandom.cpp, random_bcrypt.cpp).
Status fill_random(std::span<uint8_t> out);

// One random 32-bit value; a process that cannot draw randomness stops with a fatal error.
uint32_t random_u32();

// Fills `out` like fill_random; a process that cannot draw randomness stops with a fatal error
// that names what the bytes were for ("cannot draw " + purpose + ": " + the system's error).
void fill_random_or_stop(std::span<uint8_t> out, std::string_view purpose);

}  // namespace base
