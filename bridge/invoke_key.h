#pragma once
// The invoke key: a secret drawn once per run and embedded in the page's invoke script.
// Every call must present it; it is 20 characters, the Z85 form of 16 random bytes.

#include <string>
#include <string_view>

namespace bridge {

inline constexpr size_t kInvokeKeyBytes = 16;

std::string draw_invoke_key();

// Compares a presented invoke key with this run's key in time that depends only on the
// length of `expected`: every byte is compared, with no early exit on a difference or on a
// length mismatch.
bool invoke_key_matches(std::string_view expected, std::string_view presented);

}  // namespace bridge
