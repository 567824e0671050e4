#pragma once
// The invoke key: a secret drawn once per run and embedded in the page's invoke script.
// Every call must present it; it is 20 characters, the Z85 form of 16 random bytes.

#include <string>

namespace bridge {

inline constexpr size_t kInvokeKeyBytes = 16;

std::string draw_invoke_key();

}  // namespace bridge
