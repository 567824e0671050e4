#pragma once
// The folder source of the platform this program is built for: XDG folders on Linux
// (xdg_folders.cpp), known folders on Windows (known_folders_win32.cpp).

#include "commands/path/base_directory.h"

namespace commands::path {

const FolderSource& host_folders();

}  // namespace commands::path
