/*
 * Checks how the profile folder is found and made, in three steps: a data root read from
 * environment variables, the choice between an explicit directory and the root joined with the
 * application's identifier, and the creation of the folder on disk. The first two steps get the
 * platform profile as an argument, so the rules of both systems are tested on one machine. Only
 * the creation tests touch the disk.
 */
#include "webhost/profile_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "base/process_paths.h"

namespace webhost {
namespace {

namespace fs = std::filesystem;

using Environment = std::map<std::string, std::string, std::less<>>;

// The lambda owns its map, so the lookup stays valid after the argument is gone. An absent name
// gives nullopt while a variable set to "" gives an empty string; the cases cover both.
EnvLookup lookup_in(Environment environment) {
  return [environment = std::move(environment)](std::string_view name) {
    // The map's std::less<> lets find() take the string_view without building a std::string.
    auto found = environment.find(name);
    return found == environment.end() ? std::nullopt : std::optional(found->second);
  };
}

TEST(ProfileFolderTest, LocalDataRootFromTheEnvironment) {
  struct Case {
    const PlatformProfile* profile;
    Environment environment;
    // An empty text means that no root was found, as when only the other system's variable is set.
    const char* root;
  };
  const PlatformProfile* on_linux = &linux_profile();
  const PlatformProfile* on_windows = &windows_profile();
  const Case cases[] = {
      {on_linux, {{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/ana"}}, "/data"},
      {on_linux, {{"HOME", "/home/ana"}}, "/home/ana/.local/share"},
      // A relative or empty XDG_DATA_HOME is ignored.
      {on_linux, {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/ana"}}, "/home/ana/.local/share"},
      {on_linux, {{"XDG_DATA_HOME", ""}, {"HOME", "/home/ana"}}, "/home/ana/.local/share"},
      {on_linux, {{"HOME", ""}}, ""},
      {on_linux, {{"LOCALAPPDATA", "C:\\x"}}, ""},
      {on_windows,
       {{"LOCALAPPDATA", "C:\\Users\\ana\\AppData\\Local"}, {"HOME", "/home/ana"}},
       "C:\\Users\\ana\\AppData\\Local"},
      {on_windows, {{"XDG_DATA_HOME", "/data"}}, ""},
  };
  for (const auto& [profile, environment, root] : cases) {
    EXPECT_EQ(local_data_root(*profile, lookup_in(environment)), root)
        << profile->os_name << " " << testing::PrintToString(environment);
  }
}

TEST(ProfileFolderTest, DataDirectoryWinsOverTheRoot) {
  struct Case {
    std::optional<std::string> data_directory;
    const char* root;
    const PlatformProfile* profile;
    const char* expected;  // the folder, or the failure text
    // True by default, so only the failing case spells it out.
    bool ok = true;
  };
  const Case cases[] = {
      {std::nullopt, "/home/ana/.local/share", &linux_profile(),
       "/home/ana/.local/share/com.velmora.desktop"},
      {std::nullopt, "C:\\Users\\ana\\AppData\\Local", &windows_profile(),
       "C:\\Users\\ana\\AppData\\Local\\com.velmora.desktop"},
      {"/srv/profile", "/home/ana/.local/share", &linux_profile(), "/srv/profile"},
      {"D:\\profile", "", &windows_profile(), "D:\\profile"},
      {std::nullopt, "", &linux_profile(), "could not find the local application data folder",
       false},
  };
  for (const auto& c : cases) {
    auto folder =
        resolve_profile_folder(c.data_directory, c.root, "com.velmora.desktop", *c.profile);
    ASSERT_EQ(folder.ok(), c.ok) << c.root;
    // The ASSERT above has already matched folder.ok() with c.ok, so the value is read only on
    // success and the message only on failure.
    EXPECT_EQ(c.ok ? *folder : folder.message(), c.expected) << c.root;
  }
}

class CreateFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests of this fixture that run at the same time do
    // not delete each other's files.
    root_ = fs::temp_directory_path() /
            ("velmora-profile-" +
             std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted run left behind; an absent folder is no error.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string at(const std::string& relative) const { return (root_ / relative).string(); }

  fs::path root_;
};

TEST_F(CreateFolderTest, CreatesMissingParentsAndAcceptsAnExistingFolder) {
  const std::string folder = at("a/b/com.velmora.desktop");
  ASSERT_TRUE(create_folder_with_parents(folder).ok());
  EXPECT_TRUE(fs::is_directory(folder));
  // A second run reuses the folder and what is in it.
  std::ofstream(folder + "/Cookies") << "kept";
  ASSERT_TRUE(create_folder_with_parents(folder).ok());
  EXPECT_TRUE(fs::exists(folder + "/Cookies"));
}

TEST_F(CreateFolderTest, NamesAreUtf8OnEverySystem) {
  // A user name beyond ASCII in the profile's path: the folder made has exactly that name.
  const std::string folder = at("users") + "/Jos\xC3\xA9 \xE6\x97\xA5/com.velmora.desktop";
  ASSERT_TRUE(create_folder_with_parents(folder).ok());
  // The string holds UTF-8 bytes, which Windows would read in its narrow encoding if they went
  // straight into an fs::path.
  EXPECT_TRUE(fs::is_directory(base::path_from_utf8(folder)));
}

TEST_F(CreateFolderTest, FailsWithTheSystemsText) {
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // cases use it.
  std::ofstream(at("file")) << "x";
  struct Case {
    std::string path;
    const char* message;
  };
  const Case cases[] = {
      {at("file"), "Not a directory"},
      {at("file/child"), "Not a directory"},
      {"", "Invalid argument"},
  };
  for (const auto& [path, message] : cases) {
    auto created = create_folder_with_parents(path);
    ASSERT_FALSE(created.ok()) << path;
    EXPECT_EQ(created.message(), message) << path;
  }
}

}  // namespace
}  // namespace webhost
