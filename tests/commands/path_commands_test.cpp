/*
 * Tests the parts below the path commands directly, without sending a command. Directory codes are
 * read from JSON into a BaseDirectory, and a rule table chosen by path style turns such a
 * directory into a folder, with a FolderSource supplying the system's own folders. A map plays
 * that source here, so the Windows rules can be checked on another platform. The parser for the
 * desktop's list of user folders is given its text as a string.
 */
#include "commands/path/path_commands.h"

#include <gtest/gtest.h>

#include <map>

#include "commands/path/base_directory.h"
#include "commands/path/user_dirs.h"
#include "tests/commands/command_fixture.h"

namespace commands {
namespace {

using path::BaseDirectory;

TEST(BaseDirectoryCodes, OnlyOneToTwentyThree) {
  const std::string one_of =
      "expected one of: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, "
      "21, 22, 23";
  struct Case {
    const char* json;
    std::string error;  // empty: read
    const char* why;
  };
  // Integers outside 1 to 23 are refused by value, with the list of codes, however large or
  // negative they are. A fraction or a string is refused by type instead.
  const std::vector<Case> cases = {
      {"1", "", "the first code"},
      {"23", "", "the last code"},
      {"0", "invalid value: 0, " + one_of, "just below"},
      {"24", "invalid value: 24, " + one_of, "just above"},
      {"70000", "invalid value: 70000, " + one_of,
       "a code past 16 bits is out of range too, not a 16-bit integer fault"},
      {"18446744073709551615", "invalid value: 18446744073709551615, " + one_of,
       "the largest integer"},
      {"-1", "invalid value: -1, " + one_of, "a negative code"},
      {"1.5", "invalid type: floating point `1.5`, expected u16", "not an integer"},
      {"\"Home\"", "invalid type: string \"Home\", expected u16", "a name is no code"},
  };
  for (const auto& c : cases) {
    auto read = path::read_base_directory(base::Json::parse(c.json));
    // A successful read becomes an empty text, so one comparison covers both outcomes.
    EXPECT_EQ(read ? "" : read.message(), c.error) << c.why;
  }
}

// A folder source with fixed answers. A key missing from the map gives no value, which plays a
// folder the system cannot supply. The std::less<> comparator lets find take the string_view
// without building a string.
class MapSource final : public path::FolderSource {
 public:
  explicit MapSource(std::map<std::string, std::string, std::less<>> folders)
      : folders_(std::move(folders)) {}
  std::optional<std::string> folder(std::string_view key) const override {
    auto found = folders_.find(key);
    if (found == folders_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::map<std::string, std::string, std::less<>> folders_;
};

TEST(BaseDirectoryRules, WindowsKnownFolders) {
  const path::LexicalPath paths(webhost::PathStyle::Windows);
  // There is no entry for videos, which is what the last case needs.
  const MapSource source({{"FOLDERID_RoamingAppData", "C:\\Users\\ana\\AppData\\Roaming"},
                          {"FOLDERID_LocalAppData", "C:\\Users\\ana\\AppData\\Local"},
                          {"FOLDERID_Profile", "C:\\Users\\ana"},
                          {"FOLDERID_Music", "C:\\Users\\ana\\Music"}});
  struct Case {
    BaseDirectory directory;
    const char* expected;
  };
  // AppData and AppLog add the application's identifier to a system folder, the first below the
  // roaming folder and the second below the local one with logs at the end.
  const std::vector<Case> cases = {
      {BaseDirectory::AppData, "C:\\Users\\ana\\AppData\\Roaming\\com.velmora.desktop"},
      {BaseDirectory::AppLog, "C:\\Users\\ana\\AppData\\Local\\com.velmora.desktop\\logs"},
      {BaseDirectory::Cache, "C:\\Users\\ana\\AppData\\Local"},
      {BaseDirectory::Config, "C:\\Users\\ana\\AppData\\Roaming"},
      {BaseDirectory::Audio, "C:\\Users\\ana\\Music"},
      {BaseDirectory::Home, "C:\\Users\\ana"},
      {BaseDirectory::Executable, "error: unknown path"},  // no meaning on Windows
      {BaseDirectory::Font, "error: unknown path"},
      {BaseDirectory::Runtime, "error: unknown path"},
      {BaseDirectory::Video, "error: unknown path"},  // a folder the system cannot supply
  };
  for (const auto& c : cases) {
    auto resolved =
        path::resolve_base_directory(c.directory, path::folder_rules(webhost::PathStyle::Windows),
                                     source, "com.velmora.desktop", paths);
    EXPECT_EQ(resolved ? *resolved : "error: " + resolved.message(), c.expected)
        << static_cast<int>(c.directory);
  }
}

TEST(BaseDirectoryRules, EveryCodeHasAtMostOneRule) {
  for (auto style : {webhost::PathStyle::Windows, webhost::PathStyle::Posix}) {
    std::map<BaseDirectory, int> seen;
    // A directory without a rule does not get into the map, so it passes this check.
    for (const auto& rule : path::folder_rules(style)) ++seen[rule.directory];
    for (const auto& [directory, count] : seen) EXPECT_EQ(count, 1) << static_cast<int>(directory);
  }
  // With no directory repeated, 23 rules mean that none of the 23 codes lacks one in this style.
  EXPECT_EQ(path::folder_rules(webhost::PathStyle::Posix).size(), 23u);
}

TEST(UserDirs, ReadsTheDesktopsFile) {
  // Kept are quoted values that are absolute or start with $HOME as a whole path component; spaces
  // around the parts and a carriage return do no harm. The relative, glued, unquoted, unclosed and
  // trailing lines are dropped without spoiling the others.
  const auto folders = path::parse_user_dirs(
      "# comment\n"
      "\n"
      "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
      "  XDG_MUSIC_DIR = \"/srv/music\"  \r\n"
      "XDG_HOME_DIR=\"$HOME\"\n"
      "XDG_ESCAPED_DIR=\"$HOME/a \\\"b\\\"\"\n"
      "XDG_RELATIVE_DIR=\"music\"\n"
      "XDG_GLUED_DIR=\"$HOMEx\"\n"
      "XDG_UNQUOTED_DIR=$HOME/x\n"
      "XDG_OPEN_DIR=\"$HOME/x\n"
      "XDG_TRAILING_DIR=\"$HOME/x\" y\n"
      "no equals sign\n"
      "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"",
      "/home/ana");
  const std::map<std::string, std::string> expected = {
      {"XDG_DESKTOP_DIR", "/home/ana/Schreibtisch"},  // the later line wins
      {"XDG_MUSIC_DIR", "/srv/music"},
      {"XDG_HOME_DIR", "/home/ana"},
      {"XDG_ESCAPED_DIR", "/home/ana/a \"b\""},
  };
  EXPECT_EQ(folders, expected);
}

}  // namespace
}  // namespace commands
