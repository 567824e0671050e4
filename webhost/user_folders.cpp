#include "webhost/user_folders.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "base/process_paths.h"

namespace webhost {

namespace {

struct UserFolderName {
  std::string_view key;
  std::string_view name;  // below the home folder when the desktop records none
};

// The names the desktop's own tools give these folders when they first create them.
constexpr std::array kUserFolderNames = {
    UserFolderName{"XDG_DESKTOP_DIR", "Desktop"},
    UserFolderName{kDownloadFolderKey, "Downloads"},
    UserFolderName{"XDG_TEMPLATES_DIR", "Templates"},
    UserFolderName{"XDG_PUBLICSHARE_DIR", "Public"},
    UserFolderName{"XDG_DOCUMENTS_DIR", "Documents"},
    UserFolderName{"XDG_MUSIC_DIR", "Music"},
    UserFolderName{"XDG_PICTURES_DIR", "Pictures"},
    UserFolderName{"XDG_VIDEOS_DIR", "Videos"},
};

// A folder path in one form whatever its spelling: "/home/me", "/home/me/" and "/home/./me"
// all become "/home/me/".
std::filesystem::path folder_form(std::string_view folder) {
  return (base::path_from_utf8(folder) / "").lexically_normal();
}

}  // namespace

std::optional<std::string> user_folder(std::string_view key, std::string_view recorded,
                                       std::string_view home) {
  const auto* found = std::find_if(kUserFolderNames.begin(), kUserFolderNames.end(),
                                   [&](const UserFolderName& entry) { return entry.key == key; });
  if (found == kUserFolderNames.end()) return std::nullopt;
  if (!recorded.empty() && folder_form(recorded) != folder_form(home)) {
    return std::string(recorded);
  }
  return base::utf8_path(base::path_from_utf8(home) / base::path_from_utf8(found->name));
}

}  // namespace webhost
