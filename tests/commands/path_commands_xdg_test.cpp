// The path commands on Linux, in a home folder of their own with only the given XDG variables.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "base/process_paths.h"
#include "commands/path/path_commands.h"
#include "commands/path/xdg_folders.h"
#include "tests/commands/command_fixture.h"
#include "webhost/downloads.h"

namespace commands {
namespace {

// Runs path commands in a home folder of its own with only the given XDG variables set.
class PathCommandsTest : public CommandTest {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs and tests out of each other's folders. The
    // temporary directory is asked for here, before the loop below removes TMPDIR.
    home = std::filesystem::temp_directory_path() /
           ("velmora-path-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(home / ".config");
    for (const char* name : kVariables) {
      // The value is copied into a string before the variable is unset, because the pointer from
      // getenv may not stay valid after that.
      if (const char* value = ::getenv(name)) saved[name] = value;
      ::unsetenv(name);
    }
    ::setenv("HOME", home.c_str(), 1);
  }
  // Puts the environment back as SetUp found it: a variable without a saved value was not set
  // before, so it is unset again instead of being given an empty value. The home folder is then
  // deleted with all the test wrote there.
  void TearDown() override {
    for (const char* name : kVariables) {
      auto found = saved.find(name);
      if (found == saved.end()) {
        ::unsetenv(name);
      } else {
        ::setenv(name, found->second.c_str(), 1);
      }
    }
    std::filesystem::remove_all(home);
  }
  // Folds both outcomes into one string, the JSON text of a success or the message after "error:
  // ", so that tables of cases can hold either in a single field.
  std::string run(const std::string& command, const std::string& body) {
    auto answer = call(*plugin, command, base::Json::parse(body));
    if (answer.result && std::holds_alternative<bridge::JsonText>(*answer.result)) {
      return answer.ok_text();
    }
    return "error: " + answer.error_text();
  }
  // Answers are JSON text, so an expected path needs the same quotes and escapes.
  std::string quoted(const std::filesystem::path& path) { return base::Json(path.string()).dump(); }

  // Every variable a test sets has to be listed here. One that is missing would neither be cleared
  // before the test nor restored after it, and would leak into later tests of the same process.
  static constexpr const char* kVariables[] = {
      "HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "XDG_CACHE_HOME",
      "XDG_STATE_HOME", "XDG_BIN_HOME",    "XDG_RUNTIME_DIR", "TMPDIR"};
  std::map<std::string, std::string> saved;
  std::filesystem::path home;
  std::unique_ptr<bridge::Plugin> plugin = make_plugin(path_family(), services);
};

TEST_F(PathCommandsTest, ResolveDirectoryFollowsTheXdgRules) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete before a command reads it.
  std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n";
  ::setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
  ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  // The resource directory of code 11 is expected beside the running test program, so its place
  // has to be asked for at run time.
  const auto executable = std::filesystem::path(*base::executable_path());

  struct Case {
    std::string body;
    std::string answer;
    const char* why;
  };
  // In the case for code 11, "../x/./y" becomes _up_/x/y: the step upwards turns into a folder
  // name and the single dot is dropped, so the result stays below the resource directory.
  const std::vector<Case> cases = {
      {R"({"directory":1})", quoted(home / "Tunes"), "a user folder"},
      {R"({"directory":6})", quoted(home / "Documents"),
       "a user folder the file does not name has its usual name in the home folder"},
      {R"({"directory":14})", quoted(home / ".local/share/com.velmora.desktop"),
       "a relative XDG_DATA_HOME is ignored"},
      {R"({"directory":16})", quoted(home / "cache/com.velmora.desktop"), "XDG_CACHE_HOME"},
      {R"({"directory":17})", quoted(home / ".local/state/com.velmora.desktop/logs"),
       "logs are state"},
      {R"({"directory":21,"path":"a/b"})", quoted(home / "a/b"), "a path appended"},
      {R"({"directory":21,"path":"/etc"})", quoted("/etc"), "an absolute path replaces"},
      {R"({"directory":22})", "error: unknown path", "no runtime directory set"},
      {R"({"directory":11,"path":"../x/./y"})",
       quoted(executable.parent_path() / "_up_" / "x" / "y"), "kept inside the resources"},
      {R"({"directory":12})", quoted("/tmp"), "no TMPDIR"},
      {R"({"directory":0})",
       "error: invalid args `directory` for command `resolve_directory`: invalid value: 0, "
       "expected one of: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, "
       "21, 22, 23",
       "a code out of range"},
  };
  for (const auto& c : cases) EXPECT_EQ(run("resolve_directory", c.body), c.answer) << c.why;

  ::unsetenv("HOME");
  // Runs last, because the cases above need the home folder.
  EXPECT_EQ(run("resolve_directory", R"({"directory":21})"), "error: unknown path");
}

TEST_F(PathCommandsTest, AHomeFolderThatIsNotUtf8IsAnsweredWithReplacementCharacters) {
  // Paths from the system are bytes; writing the answer must not throw on the loop thread.
  ::setenv("HOME", (home.string() + "/caf\xe9").c_str(), 1);
  // The byte e9 alone is not valid UTF-8, so it is answered as U+FFFD, which is written as the
  // three bytes ef bf bd.
  EXPECT_EQ(run("resolve_directory", R"({"directory":21})"),
            "\"" + home.string() + "/caf\xEF\xBF\xBD\"");
}

TEST_F(PathCommandsTest, PathsFromTheSystemAreValidTextWithReplacementCharacters) {
  // Folder names are bytes; answers, comparisons and messages need text, so every path taken
  // from the system is made text where it is taken, not only when the answer is written.
  const std::string bad = "caf\xe9";
  const std::string replaced = "caf\xEF\xBF\xBD";
  const auto odd = home / bad;
  std::filesystem::create_directories(odd / ".config");
  // The bad byte also goes into the file's contents, so the folder read from it has one
  // replacement for the home folder and another for its own name.
  std::ofstream(odd / ".config" / "user-dirs.dirs") << "XDG_MUSIC_DIR=\"$HOME/" << bad << "\"\n";
  ::setenv("HOME", odd.c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (home / bad / "cache").c_str(), 1);
  ::setenv("TMPDIR", (home / bad / "tmp").c_str(), 1);
  const std::string text_home = home.string() + "/" + replaced;

  struct Case {
    std::string_view key;
    std::string folder;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"HOME", text_home, "the home folder"},
      {"XDG_CACHE_HOME", text_home + "/cache", "an XDG variable"},
      {"XDG_STATE_HOME", text_home + "/.local/state", "a default below the home folder"},
      {"XDG_MUSIC_DIR", text_home + "/" + replaced, "a folder user-dirs.dirs records"},
      {"XDG_VIDEOS_DIR", text_home + "/Videos", "a user folder's usual name"},
      {path::kTemporaryDirectory, text_home + "/tmp", "TMPDIR"},
  };
  // Made after the variables and the file are in place, and asked directly, so the check does not
  // depend on how an answer is written.
  const path::XdgFolders folders;
  for (const auto& c : cases) EXPECT_EQ(folders.folder(c.key), c.folder) << c.why;

  // The current directory belongs to the whole process. It is put back before the ASSERT below,
  // which would leave the test early on failure and skip a later restore.
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(odd);
  const auto current = base::current_directory();
  std::filesystem::current_path(before);
  ASSERT_TRUE(current) << current.message();
  EXPECT_EQ(*current, text_home) << "the current directory";
}

TEST_F(PathCommandsTest, UserFoldersFollowTheDownloadsRuleWhereTheDesktopRecordsNone) {
  // Without user-dirs.dirs the named folders used to be "unknown path" while downloads went
  // to ~/Downloads: both follow one rule now.
  const auto answer_for = [&](int code) {
    return run("resolve_directory", "{\"directory\":" + std::to_string(code) + "}");
  };
  // The expected value comes from the downloads code itself, so this fails if the two rules drift
  // apart.
  EXPECT_EQ(answer_for(7), quoted(webhost::download_folder("", home.string())));
  struct Case {
    int code;
    const char* name;
  };
  // No user-dirs.dirs exists yet, so each code falls back to its usual name in the home folder.
  const std::vector<Case> cases = {
      {1, "Music"},  {6, "Documents"}, {7, "Downloads"}, {8, "Pictures"},
      {9, "Public"}, {10, "Videos"},   {18, "Desktop"},  {23, "Templates"},
  };
  for (const auto& c : cases) EXPECT_EQ(answer_for(c.code), quoted(home / c.name)) << c.name;

  // The value "$HOME/" is the home folder itself, and it is treated like a missing entry: the
  // answer is the usual name and not the home folder.
  std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/\"\n";
  EXPECT_EQ(answer_for(7), quoted(home / "Downloads")) << "the home folder means there is none";
}

TEST_F(PathCommandsTest, LexicalCommandsAnswerInThisPlatformsRules) {
  const auto current = std::filesystem::current_path();
  // Relative paths start from the current directory: a is entered, "../b" leaves it again, and b
  // remains.
  EXPECT_EQ(run("resolve", R"({"paths":["a","../b"]})"), quoted(current / "b"));
  // The step back removes b, and the slash at the end is kept.
  EXPECT_EQ(run("normalize", R"({"path":"a/b/../c/"})"), R"("a/c/")");
  EXPECT_EQ(run("join", R"({"paths":[]})"), R"(".")");
  EXPECT_EQ(run("dirname", R"({"path":"/"})"), "error: path does not have a parent");
  // A dot at the start of a file name does not begin an extension, so .profile has none.
  EXPECT_EQ(run("extname", R"({"path":"/d/.profile"})"), "error: path does not have an extension");
  EXPECT_EQ(run("basename", R"({"path":"/d/a.txt","ext":".txt"})"), R"("a")");
  EXPECT_EQ(run("basename", R"({"path":"/"})"), "error: path does not have a basename");
  EXPECT_EQ(run("is_absolute", R"({"path":"/a"})"), "true");
  // One element of the wrong type refuses the whole call, and the message names the value that was
  // found.
  EXPECT_EQ(run("join", R"({"paths":["a",1]})"),
            "error: invalid args `paths` for command `join`: invalid type: integer `1`, expected "
            "a string");
}

}  // namespace
}  // namespace commands
