#pragma once
// The base directories of resolve_directory: their codes as the page sends them, where each
// comes from on each platform, and their resolution.
//
// A platform's rules are a table (folder_rules): a base directory is a folder that the
// platform's FolderSource knows by a key, then the application identifier for the App*
// directories, then a fixed name (AppLog's "logs"). A base without a rule, or whose folder the
// source cannot supply, is "unknown path".

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "commands/path/lexical_path.h"
#include "webhost/platform_profile.h"

namespace commands::path {

inline constexpr std::string_view kUnknownPath = "unknown path";

enum class BaseDirectory : std::uint16_t {
  Audio = 1,
  Cache,
  Config,
  Data,
  LocalData,
  Document,
  Download,
  Picture,
  Public,
  Video,
  Resource,
  Temp,
  AppConfig,
  AppData,
  AppLocalData,
  AppCache,
  AppLog,
  Desktop,
  Executable,
  Font,
  Home,
  Runtime,
  Template,
};
inline constexpr std::uint16_t kFirstBaseDirectory = 1;
inline constexpr std::uint16_t kLastBaseDirectory = 23;

// A code 1 to 23. Any other integer, however large or negative, fails with
//   invalid value: 70000, expected one of: 1, 2, ..., 23
// a value that is no integer with the integer reader's text.
base::Result<BaseDirectory> read_base_directory(const base::Json& value);

// Keys every FolderSource knows besides its platform's folder keys.
inline constexpr std::string_view kExecutableDirectory = "executable directory";
inline constexpr std::string_view kTemporaryDirectory = "temporary directory";

struct FolderRule {
  BaseDirectory directory;
  std::string_view folder;       // the FolderSource key
  bool app_folder = false;       // followed by the application identifier
  std::string_view suffix = {};  // then this name
};

// The rules of a platform's paths: Windows known folders, or XDG base and user directories.
std::span<const FolderRule> folder_rules(webhost::PathStyle style);

// Supplies the folders that rules name.
class FolderSource {
 public:
  virtual ~FolderSource() = default;
  // The folder under `key` as valid UTF-8 text (base::path_text), or none when the system
  // cannot supply it.
  virtual std::optional<std::string> folder(std::string_view key) const = 0;
};

// The directory `directory` stands for: its rule's folder, the identifier and the suffix,
// appended by `paths`. Fails with kUnknownPath.
base::Result<std::string> resolve_base_directory(BaseDirectory directory,
                                                 std::span<const FolderRule> rules,
                                                 const FolderSource& source,
                                                 std::string_view identifier,
                                                 const LexicalPath& paths);

}  // namespace commands::path
