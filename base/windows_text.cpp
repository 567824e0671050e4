/*
 * Converts text between UTF-8 and UTF-16 by asking the system twice, first for the length and then
 * to fill a string of that size. Error messages are fetched as UTF-16 and leave through the same
 * conversion.
 */
#include "base/windows_text.h"

#include <windows.h>

namespace base {

std::wstring wide_text(std::string_view utf8) {
  // The system call treats a length of zero as an error, so empty text returns early.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), length);
  return out;
}

std::string utf8_text(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), length, nullptr, nullptr);
  return out;
}

std::string windows_error_text(unsigned long code) {
  wchar_t* message = nullptr;
  // The system allocates the message and stores its address in `message`, hence the cast. Inserts
  // such as %1 stay as they are, because no arguments are passed.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::wstring text = length > 0 ? std::wstring(message, length) : L"Unknown error";
  // The text was copied above, so the system's buffer can go.
  LocalFree(message);
  // The system's messages end in a line break (and sometimes a space before it).
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.pop_back();
  }
  return utf8_text(text) + " (os error " + std::to_string(code) + ")";
}

}  // namespace base
