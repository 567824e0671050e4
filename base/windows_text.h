#pragma once
// UTF-8 text to and from the UTF-16 that the Windows API speaks. Windows builds only.
// Invalid UTF-8 or unpaired surrogates become U+FFFD, as the system's own conversion does.

#include <string>
#include <string_view>

namespace base {

std::wstring wide_text(std::string_view utf8);
std::string utf8_text(std::wstring_view wide);

// The system's message for the error `code`, without its closing line break, + " (os error " +
// code + ")".
std::string windows_error_text(unsigned long code);

}  // namespace base
