#pragma once
// The folders of the XDG rules, read from this process's environment on each call:
//   HOME                 the home folder
//   XDG_CONFIG_HOME,     the variable when it holds an absolute path, else its default below
//   XDG_DATA_HOME, ...   the home folder (.config, .local/share, .cache, .local/state,
//                        .local/bin); XDG_RUNTIME_DIR has no default
//   XDG_MUSIC_DIR, ...   the user's named folders from $XDG_CONFIG_HOME/user-dirs.dirs, by
//                        the rule the downloads follow too (webhost/user_folders.h): one the
//                        file does not record is the folder of its usual name in the home folder
//   kExecutableDirectory the folder of the running executable
//   kTemporaryDirectory  TMPDIR when set, else /tmp
// A folder that cannot be found is none. Folders are bytes here; each is answered as text,
// every sequence that is not UTF-8 replaced by U+FFFD.

#include "commands/path/base_directory.h"

namespace commands::path {

class XdgFolders final : public FolderSource {
 public:
  std::optional<std::string> folder(std::string_view key) const override;
};

}  // namespace commands::path
