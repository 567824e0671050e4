/*
 * Turns a code sent by a page into a folder path in two steps: the code is checked against the
 * enum's range, then the platform's table is searched for its rule and the rule's folder,
 * identifier and suffix are joined. The tables hold only keys; the FolderSource passed in settles
 * what a key stands for, so both must spell it alike. A code in range may still have no rule, as
 * Font has none on Windows, and then fails only in the second step.
 */
#include "commands/path/base_directory.h"

#include <array>

#include "bridge/args.h"
#include "webhost/json_decode.h"

namespace commands::path {

namespace {

using B = BaseDirectory;

// Windows: known folders of the user profile.
constexpr std::array kWindowsRules = {
    FolderRule{B::Audio, "FOLDERID_Music"},
    FolderRule{B::Cache, "FOLDERID_LocalAppData"},
    FolderRule{B::Config, "FOLDERID_RoamingAppData"},
    FolderRule{B::Data, "FOLDERID_RoamingAppData"},
    FolderRule{B::LocalData, "FOLDERID_LocalAppData"},
    FolderRule{B::Document, "FOLDERID_Documents"},
    FolderRule{B::Download, "FOLDERID_Downloads"},
    FolderRule{B::Picture, "FOLDERID_Pictures"},
    FolderRule{B::Public, "FOLDERID_Public"},
    FolderRule{B::Video, "FOLDERID_Videos"},
    FolderRule{B::Resource, kExecutableDirectory},
    FolderRule{B::Temp, kTemporaryDirectory},
    FolderRule{B::AppConfig, "FOLDERID_RoamingAppData", true},
    FolderRule{B::AppData, "FOLDERID_RoamingAppData", true},
    FolderRule{B::AppLocalData, "FOLDERID_LocalAppData", true},
    FolderRule{B::AppCache, "FOLDERID_LocalAppData", true},
    FolderRule{B::AppLog, "FOLDERID_LocalAppData", true, "logs"},
    FolderRule{B::Desktop, "FOLDERID_Desktop"},
    FolderRule{B::Home, "FOLDERID_Profile"},
    FolderRule{B::Template, "FOLDERID_Templates"},
};

// Linux: XDG base directories (variables with their defaults below the home folder) and the
// user's named folders of user-dirs.dirs. Logs are state, not data: AppLog lives below
// XDG_STATE_HOME.
constexpr std::array kXdgRules = {
    FolderRule{B::Audio, "XDG_MUSIC_DIR"},
    FolderRule{B::Cache, "XDG_CACHE_HOME"},
    FolderRule{B::Config, "XDG_CONFIG_HOME"},
    FolderRule{B::Data, "XDG_DATA_HOME"},
    FolderRule{B::LocalData, "XDG_DATA_HOME"},
    FolderRule{B::Document, "XDG_DOCUMENTS_DIR"},
    FolderRule{B::Download, "XDG_DOWNLOAD_DIR"},
    FolderRule{B::Picture, "XDG_PICTURES_DIR"},
    FolderRule{B::Public, "XDG_PUBLICSHARE_DIR"},
    FolderRule{B::Video, "XDG_VIDEOS_DIR"},
    FolderRule{B::Resource, kExecutableDirectory},
    FolderRule{B::Temp, kTemporaryDirectory},
    FolderRule{B::AppConfig, "XDG_CONFIG_HOME", true},
    FolderRule{B::AppData, "XDG_DATA_HOME", true},
    FolderRule{B::AppLocalData, "XDG_DATA_HOME", true},
    FolderRule{B::AppCache, "XDG_CACHE_HOME", true},
    FolderRule{B::AppLog, "XDG_STATE_HOME", true, "logs"},
    FolderRule{B::Desktop, "XDG_DESKTOP_DIR"},
    FolderRule{B::Executable, "XDG_BIN_HOME"},
    FolderRule{B::Font, "XDG_DATA_HOME", false, "fonts"},
    FolderRule{B::Home, "HOME"},
    FolderRule{B::Runtime, "XDG_RUNTIME_DIR"},
    FolderRule{B::Template, "XDG_TEMPLATES_DIR"},
};

// Uses the same bounds as the range check, so the error text cannot drift from what is accepted.
std::string expected_codes() {
  std::string codes;
  for (auto code = kFirstBaseDirectory; code <= kLastBaseDirectory; ++code) {
    if (!codes.empty()) codes += ", ";
    codes += std::to_string(code);
  }
  return codes;
}

}  // namespace

base::Result<BaseDirectory> read_base_directory(const base::Json& value) {
  // Any integer is a code, in range or not; other values fail as the integer reader says.
  if (!value.is_number_integer()) return bridge::ArgReader<std::uint16_t>::read(value).error();
  // The value is compared in its own 64-bit type before it is narrowed. Cut to 16 bits first,
  // 65537 would become 1 and pass as Audio; read as unsigned, -1 would become a huge number.
  const bool in_range = value.is_number_unsigned()
                            ? value.get<std::uint64_t>() >= kFirstBaseDirectory &&
                                  value.get<std::uint64_t>() <= kLastBaseDirectory
                            : value.get<std::int64_t>() >= kFirstBaseDirectory &&
                                  value.get<std::int64_t>() <= kLastBaseDirectory;
  if (!in_range) {
    return base::fail("invalid value: " + base::json_text(value) +
                      ", expected one of: " + expected_codes());
  }
  return static_cast<BaseDirectory>(value.get<std::uint16_t>());
}

// Every style other than Windows gets the XDG rules. The span views a constant table, so it stays
// valid after the call.
std::span<const FolderRule> folder_rules(webhost::PathStyle style) {
  if (style == webhost::PathStyle::Windows) return kWindowsRules;
  return kXdgRules;
}

base::Result<std::string> resolve_base_directory(BaseDirectory directory,
                                                 std::span<const FolderRule> rules,
                                                 const FolderSource& source,
                                                 std::string_view identifier,
                                                 const LexicalPath& paths) {
  // The first rule for the directory decides. With "C:\L" as the local data folder and "demo" as
  // identifier, AppLog on Windows becomes "C:\L\demo" and then "C:\L\demo\logs".
  for (const auto& rule : rules) {
    if (rule.directory != directory) continue;
    auto folder = source.folder(rule.folder);
    // A folder the source cannot supply ends in the same failure as a missing rule; no later rule
    // is tried.
    if (!folder) break;
    if (rule.app_folder) folder = paths.push(std::move(*folder), identifier);
    if (!rule.suffix.empty()) folder = paths.push(std::move(*folder), rule.suffix);
    return std::move(*folder);
  }
  return base::fail(std::string(kUnknownPath));
}

}  // namespace commands::path
