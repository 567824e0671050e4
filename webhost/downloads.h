#pragma once
// Where a download is saved: the folder, a safe file name made from the name the server or
// the link suggested, and a free path in the folder. Pure functions; the web view backends
// feed them the system's values.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace webhost {

// The name given when nothing usable is left of the suggested one.
inline constexpr std::string_view kDefaultDownloadName = "download";
// The longest file name the file systems take, in bytes of UTF-8 (Windows counts UTF-16 units,
// of which a name never has more than it has bytes).
inline constexpr std::size_t kMaxFileNameBytes = 255;
// The longest text after a name's last dot that counts as its extension, which shortening
// keeps; after a longer one the name has none.
inline constexpr std::size_t kMaxExtensionBytes = 32;

// The file name for a download suggested as `suggested`: its last path component ("/" and
// "\" both separate, so no suggestion reaches another folder), every control character (C0,
// NUL included, DEL, C1 and the bidirectional controls that can make a name read backwards)
// replaced by "_", and leading dots removed so that the file is not hidden. A name longer than
// kMaxFileNameBytes loses the end of its stem, never part of a character, and keeps its
// extension. kDefaultDownloadName when nothing is left.
std::string download_file_name(std::string_view suggested);

// The file name a Content-Disposition header value suggests, with every byte it names (a NUL
// too, which a C string of it would end at): the "filename*" parameter in UTF-8
// (UTF-8'language'percent-encoded) if there is one, else "filename" (a token or a quoted
// string). Nothing when the value names no file.
std::optional<std::string> disposition_file_name(std::string_view header);

// The folder downloads are saved in: the user's download folder by the rule of every user
// folder (webhost/user_folders.h), `user_folder` being the desktop's record of it. Callers pass
// it and `home` with links resolved.
std::string download_folder(std::string_view user_folder, std::string_view home);

// The path in `folder` for the file `name`; while `taken` says a path is in use, " (2)",
// " (3)" ... is added before the extension, the stem shortened as download_file_name does when
// the number would take the name past kMaxFileNameBytes.
std::string free_download_path(std::string_view folder, std::string_view name,
                               const std::function<bool(const std::string&)>& taken);

}  // namespace webhost
