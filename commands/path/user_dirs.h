#pragma once
// The user's named folders as the desktop records them in $XDG_CONFIG_HOME/user-dirs.dirs:
// shell-style lines NAME="VALUE", where VALUE is "$HOME/..." or an absolute path and a
// backslash takes the next character literally:
//
//   # written by xdg-user-dirs-update
//   XDG_DESKTOP_DIR="$HOME/Desktop"
//   XDG_MUSIC_DIR="/srv/music"
//
// Blank lines and "#" comments are skipped; so are lines of any other form (no "=", no
// quotes, a relative value, text after the closing quote), as the desktop's own readers do.
// A later line for the same name wins.

#include <map>
#include <string>
#include <string_view>

namespace commands::path {

std::map<std::string, std::string> parse_user_dirs(std::string_view text, std::string_view home);

}  // namespace commands::path
