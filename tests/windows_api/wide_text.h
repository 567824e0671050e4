/*
 * Converts between UTF-8 and UTF-16 by calling the Windows converter twice, first to measure the
 * result and then to fill a string of that size.
 */
#pragma once
// UTF-8 and UTF-16 for the tests that ask the Windows API directly.

#include <windows.h>

#include <string>
#include <string_view>

namespace windows_api_test {

inline std::wstring wide(std::string_view text) {
  // The converter treats a zero length as an error, so empty text is answered here.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The explicit size keeps a terminator out of the count: the two bytes of é measure as one unit.
  std::wstring out(
      static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)),
      L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), static_cast<int>(out.size()));
  return out;
}

inline std::string utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::string out(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), size,
                                                               nullptr, 0, nullptr, nullptr)),
                  '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), static_cast<int>(out.size()),
                      nullptr, nullptr);
  return out;
}

}  // namespace windows_api_test
