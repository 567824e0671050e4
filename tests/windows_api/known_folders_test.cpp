// The known folders the path commands name, asked of the system (SHGetKnownFolderPath), and
// how they sit with the environment variables other parts of the program read.
#include "commands/path/known_folders.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/process_paths.h"
#include "commands/path/host_folders.h"
#include "commands/path/lexical_path.h"
#include "webhost/platform_profile.h"
#include "webhost/profile_folder.h"

namespace commands::path {
namespace {

const LexicalPath windows(webhost::PathStyle::Windows);

std::string folder(std::string_view key) {
  return host_folders().folder(key).value_or("(none)");
}

TEST(KnownFolders, EveryFolderTheRulesNameIsAnExistingAbsoluteFolder) {
  for (const auto& rule : folder_rules(webhost::PathStyle::Windows)) {
    const auto found = host_folders().folder(rule.folder);
    ASSERT_TRUE(found) << rule.folder;
    EXPECT_TRUE(windows.is_absolute(*found)) << rule.folder << ": " << *found;
    EXPECT_TRUE(std::filesystem::is_directory(base::path_from_utf8(*found)))
        << rule.folder << ": " << *found;
    EXPECT_FALSE(found->ends_with('\\')) << rule.folder << ": " << *found;
  }
}

TEST(KnownFolders, AgreeWithTheProfileVariables) {
  // The web view's profile folder is found through %LOCALAPPDATA%; the path commands through
  // the known folder. Both must name the same place.
  struct Case {
    const char* variable;
    const char* key;
  };
  const Case cases[] = {
      {"LOCALAPPDATA", "FOLDERID_LocalAppData"},
      {"APPDATA", "FOLDERID_RoamingAppData"},
      {"USERPROFILE", "FOLDERID_Profile"},
  };
  for (const auto& c : cases) {
    const auto value = webhost::process_environment(c.variable);
    ASSERT_TRUE(value) << c.variable;
    EXPECT_EQ(windows.normal_form(*value), windows.normal_form(folder(c.key))) << c.key;
  }
  EXPECT_EQ(webhost::local_data_root(webhost::windows_profile(), webhost::process_environment),
            folder("FOLDERID_LocalAppData"));
}

TEST(KnownFolders, ProgramAndTemporaryFolders) {
  const auto executable = base::executable_path();
  ASSERT_TRUE(executable);
  EXPECT_TRUE(executable->ends_with(".exe")) << *executable;
  EXPECT_EQ(folder(kExecutableDirectory) + "\\",
            executable->substr(0, executable->find_last_of('\\') + 1));
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  ASSERT_GT(length, 0u);
  // The system's form ends in a separator; ours does not.
  EXPECT_EQ(folder(kTemporaryDirectory) + "\\",
            base::utf8_path(std::filesystem::path(std::wstring(temp, length))));
}

TEST(KnownFolders, UnknownNamesFindNothing) {
  for (std::string_view key : {"FOLDERID_NoSuchFolder", "XDG_MUSIC_DIR", "HOME", ""}) {
    EXPECT_FALSE(host_folders().folder(key)) << key;
  }
}

TEST(KnownFolders, AppFoldersResolveBelowTheKnownFolder) {
  const auto local =
      resolve_base_directory(BaseDirectory::AppLog, folder_rules(webhost::PathStyle::Windows),
                             host_folders(), "com.example.app", windows);
  ASSERT_TRUE(local);
  EXPECT_EQ(*local, folder("FOLDERID_LocalAppData") + "\\com.example.app\\logs");
}

}  // namespace
}  // namespace commands::path
