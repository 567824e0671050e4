#pragma once
// Where a download is saved: the folder, a safe file name made from the name the server or
// the link suggested, and a free path in the folder. Pure functions; the web view backends
// feed them the system's values.

#include <functional>
#include <string>
#include <string_view>

namespace webhost {

// The name given when nothing usable is left of the suggested one.
inline constexpr std::string_view kDefaultDownloadName = "download";

// The file name for a download suggested as `suggested`: its last path component ("/" and
// "\" both separate, so no suggestion reaches another folder), every control character (C0,
// DEL, C1 and the bidirectional controls that can make a name read backwards) replaced by
// "_", and leading dots removed so that the file is not hidden. kDefaultDownloadName when
// nothing is left.
std::string download_file_name(std::string_view suggested);

// The folder downloads are saved in: the user's download folder by the rule of every user
// folder (webhost/user_folders.h), `user_folder` being the desktop's record of it. Callers pass
// it and `home` with links resolved.
std::string download_folder(std::string_view user_folder, std::string_view home);

// The path in `folder` for the file `name`; while `taken` says a path is in use, " (2)",
// " (3)" ... is added before the extension.
std::string free_download_path(std::string_view folder, std::string_view name,
                               const std::function<bool(const std::string&)>& taken);

}  // namespace webhost
