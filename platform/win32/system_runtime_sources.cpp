/*
 * Answers the runtime discovery's lookups directly from Win32, reading afresh on each call. A
 * value that is absent or cannot be read comes back as nullopt, and registry numbers are returned
 * as decimal text so that callers handle one type.
 */
#include "platform/win32/system_runtime_sources.h"

#include <windows.h>

#include <filesystem>

#include "base/process_paths.h"
#include "base/windows_text.h"

namespace platform::win32 {

namespace {

HKEY root_key(webhost::RegistryRoot root) {
  return root == webhost::RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

std::optional<std::string> read_string(HKEY key, const std::wstring& name) {
  DWORD bytes = 0;
  // Asks only for the size in bytes. RRF_RT_REG_SZ refuses other types, which is how a DWORD value
  // ends up in read_number.
  if (RegGetValueW(key, nullptr, name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The size covers the terminator, and one more character is spare: "1.2" reports 8 bytes, gets 5
  // characters, and is cut back to 3 below.
  std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (RegGetValueW(key, nullptr, name.c_str(), RRF_RT_REG_SZ, nullptr, value.data(), &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.resize(wcsnlen(value.c_str(), value.size()));
  return base::utf8_text(value);
}

std::optional<std::string> read_number(HKEY key, const std::wstring& name) {
  DWORD number = 0;
  DWORD bytes = sizeof(number);
  if (RegGetValueW(key, nullptr, name.c_str(), RRF_RT_REG_DWORD, nullptr, &number, &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::to_string(number);
}

}  // namespace

std::optional<std::string> SystemRuntimeSources::environment(std::string_view name) const {
  const std::wstring wide_name = base::wide_text(name);
  // With no buffer the size includes the terminator, while the second call's length does not:
  // "abc" gives 4, then 3. An empty variable gives 1, then 0, and so counts as unset.
  const DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
  // A length of `size` or more means the value grew between the two calls and was not copied.
  if (length == 0 || length >= size) return std::nullopt;
  value.resize(length);
  return base::utf8_text(value);
}

std::optional<std::string> SystemRuntimeSources::registry_value(webhost::RegistryRoot root,
                                                                std::string_view key,
                                                                std::string_view name) const {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root_key(root), base::wide_text(key).c_str(), 0,
                    KEY_QUERY_VALUE | KEY_WOW64_64KEY, &opened) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::wstring wide_name = base::wide_text(name);
  auto value = read_string(opened, wide_name);
  // Both reads need the open key, so it is closed only after the second.
  if (!value) value = read_number(opened, wide_name);
  RegCloseKey(opened);
  return value;
}

bool SystemRuntimeSources::file_exists(std::string_view path) const {
  const DWORD attributes = GetFileAttributesW(base::wide_text(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Empty when the program's path cannot be found.
std::string program_file_name() {
  auto path = base::executable_path();
  if (!path) return {};
  return base::utf8_path(base::path_from_utf8(*path).filename());
}

}  // namespace platform::win32
