#pragma once
// Strict UTF-8 checking of child output, with the texts a failed check reads:
//   "invalid utf-8 sequence of N bytes from index I"  (N is 1 to 3: the bytes that cannot
//                                                      begin or continue a character)
//   "incomplete utf-8 byte sequence from index I"    (the text ends inside a character)
// I is the number of valid bytes before the fault.

#include <optional>
#include <string>
#include <string_view>

namespace shell::process {

// The failure text for `bytes`, or nothing when they are valid UTF-8.
std::optional<std::string> utf8_error(std::string_view bytes);

}  // namespace shell::process
