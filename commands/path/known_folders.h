#pragma once
// The folders of a Windows user profile, asked of the system on each call:
//   FOLDERID_Music, ...  the known folder of that name (SHGetKnownFolderPath), as the
//                        folder rules name them
//   kExecutableDirectory the folder of the running executable
//   kTemporaryDirectory  the system's temporary folder (GetTempPathW, without its final "\")
// A folder that cannot be found, or a name this table does not hold, is none.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "commands/path/base_directory.h"

namespace commands::path {

class KnownFolders final : public FolderSource {
 public:
  std::optional<std::string> folder(std::string_view key) const override;

  // The known-folder names this source answers.
  static std::span<const std::string_view> names();
};

}  // namespace commands::path
