#pragma once

#include <string>

namespace base {

// Appends `code_point` to `out` as UTF-8 (one to four bytes). The caller passes a code point
// no greater than U+10FFFF.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace base
