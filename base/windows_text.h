#pragma once
// UTF-8 text to and from the UTF-16 that the Windows API speaks. Windows builds only.
// Invalid UTF-8 or unpaired surrogates become U+FFFD, as the system's own conversion does.

#include <string>
#include <string_view>

namespace base {

std::wstring wide_text(std::string_view utf8);
std::string utf8_text(std::wstring_view wide);

}  // namespace base
