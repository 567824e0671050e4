#pragma once
// The user's named folders (Desktop, Downloads, Music, ...) under their XDG keys, and the one
// rule for where each is, which the path commands and the downloads both follow: the folder the
// desktop records for it, unless it records none or records the home folder itself (its way of
// saying there is none); then the folder of the usual name in the home folder.
//
//   recorded "/home/me/Telechargements"  ->  /home/me/Telechargements
//   recorded "" or "/home/me/"           ->  /home/me/Downloads

#include <optional>
#include <string>
#include <string_view>

namespace webhost {

inline constexpr std::string_view kDownloadFolderKey = "XDG_DOWNLOAD_DIR";

// The folder named by `key` ("XDG_DOWNLOAD_DIR", "XDG_MUSIC_DIR", ...) by the rule above, with
// `recorded` the desktop's record ("" for none). The record and `home` are compared as given,
// after lexical normalisation: callers that resolve links pass both resolved. None when `key`
// names no user folder.
std::optional<std::string> user_folder(std::string_view key, std::string_view recorded,
                                       std::string_view home);

}  // namespace webhost
