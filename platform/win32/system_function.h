#pragma once
// A system function looked up at run time, for calls that older systems lack.

#include <windows.h>

namespace platform::win32 {

// The function `name` of the system library `library`, or null when either is missing.
template <typename Function>
Function system_function(const wchar_t* library, const char* name) {
  HMODULE module = LoadLibraryW(library);
  if (!module) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace platform::win32
