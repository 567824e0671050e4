/*
 * Answers the keys of the Windows folder rules with UTF-8 paths. The executable's folder and the
 * temporary folder have calls of their own; other keys are looked up in a table that pairs each
 * with the system's id. No folder is cached, so a change in the system shows at the next call.
 */
#include "commands/path/known_folders.h"

#include <windows.h>
// after windows.h, which they need
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "base/process_paths.h"
#include "commands/path/host_folders.h"

namespace commands::path {

namespace {

struct KnownFolder {
  std::string_view name;  // the key of the folder rules
  const KNOWNFOLDERID& id;
};

// The names must match the keys of the Windows rules letter for letter; a rule whose key is
// missing here resolves to "unknown path".
const std::array kKnownFolders = {
    KnownFolder{"FOLDERID_Desktop", FOLDERID_Desktop},
    KnownFolder{"FOLDERID_Documents", FOLDERID_Documents},
    KnownFolder{"FOLDERID_Downloads", FOLDERID_Downloads},
    KnownFolder{"FOLDERID_LocalAppData", FOLDERID_LocalAppData},
    KnownFolder{"FOLDERID_Music", FOLDERID_Music},
    KnownFolder{"FOLDERID_Pictures", FOLDERID_Pictures},
    KnownFolder{"FOLDERID_Profile", FOLDERID_Profile},
    KnownFolder{"FOLDERID_Public", FOLDERID_Public},
    KnownFolder{"FOLDERID_RoamingAppData", FOLDERID_RoamingAppData},
    KnownFolder{"FOLDERID_Templates", FOLDERID_Templates},
    KnownFolder{"FOLDERID_Videos", FOLDERID_Videos},
};

std::optional<std::string> known_folder(const KNOWNFOLDERID& id) {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
  std::optional<std::string> folder;
  // The path copies the system's buffer, so it has to be made before the buffer is freed below.
  if (SUCCEEDED(result)) folder = base::utf8_path(std::filesystem::path(path));
  CoTaskMemFree(path);  // also when the call failed
  return folder;
}

std::optional<std::string> temporary_folder() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  // Zero means failure; a length above MAX_PATH is the size the call would have needed, and the
  // buffer then holds no usable path.
  if (length == 0 || length > MAX_PATH) return std::nullopt;
  // The system's form ends in a separator; our folders do not.
  return base::utf8_path(std::filesystem::path(buffer, buffer + length).parent_path());
}

std::optional<std::string> executable_folder() {
  auto executable = base::executable_path();
  if (!executable) return std::nullopt;
  return base::utf8_path(base::path_from_utf8(*executable).parent_path());
}

}  // namespace

std::optional<std::string> KnownFolders::folder(std::string_view key) const {
  if (key == kExecutableDirectory) return executable_folder();
  if (key == kTemporaryDirectory) return temporary_folder();
  const auto found = std::find_if(kKnownFolders.begin(), kKnownFolders.end(),
                                  [&](const KnownFolder& known) { return known.name == key; });
  if (found == kKnownFolders.end()) return std::nullopt;
  return known_folder(found->id);
}

std::span<const std::string_view> KnownFolders::names() {
  // The array is static because the returned span points into it.
  static const auto names = [] {
    std::array<std::string_view, kKnownFolders.size()> all{};
    std::transform(kKnownFolders.begin(), kKnownFolders.end(), all.begin(),
                   [](const KnownFolder& known) { return known.name; });
    return all;
  }();
  return names;
}

// One instance, made on first use, serves all callers; it holds no state.
const FolderSource& host_folders() {
  static const KnownFolders folders;
  return folders;
}

}  // namespace commands::path
