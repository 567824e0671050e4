/*
 * Checks path handling that works on text alone, for Windows and POSIX rules side by side. A
 * `LexicalPath` gets its style when it is built, so both sets of rules can be tested on one
 * platform, and the current directory is passed in where it is needed. Most tests are tables of an
 * input, the expected text and a reason. The Windows part also covers the helpers that split off a
 * prefix and judge file names, which decide whether a verbatim prefix can be dropped.
 */
#include "commands/path/lexical_path.h"

#include <gtest/gtest.h>

#include <vector>

#include "commands/path/windows_prefix.h"

namespace commands::path {
namespace {

using webhost::PathStyle;

const LexicalPath windows(PathStyle::Windows);
const LexicalPath posix(PathStyle::Posix);

// One input and the expected answer; a failure's text is the answer of a failing case.
struct Case {
  std::string input;
  std::string expected;
  const char* why;
};

// The added `error: ` keeps a failure apart from a path that happens to have the same text, and
// from the empty string that some successful calls return.
std::string answer(const base::Result<std::string>& result) {
  return result ? *result : "error: " + result.message();
}

TEST(WindowsPaths, Normalize) {
  // Names are collected and a `..` removes the name before it, if there is one. `a/../../b`
  // becomes `..\b`: the first parent cancels `a`, and the second has nothing left to cancel. Under
  // a root such a parent is dropped instead. When nothing but a trailing separator is left, a dot
  // is put first, because `\` alone would mean the root.
  const std::vector<Case> cases = {
      {"a/b/../c/", "a\\c\\", "trailing separator kept as a backslash"},
      {"", "", "empty stays empty"},
      {".", ".", "a single dot"},
      {"..", "..", "two dots"},
      {"C:\\a\\.\\b\\..\\c", "C:\\a\\c", "dots taken away"},
      {"C:\\..\\a", "C:\\a", "nothing above the root"},
      {"C:\\", "C:\\", "a root is not doubled by its trailing separator"},
      {"/", "\\", "a bare root"},
      {"a//b", "a\\b", "empty components dropped"},
      {"../a", "..\\a", "a leading parent of a relative path is kept"},
      {"a/../../b", "..\\b", "a parent beyond the first name is kept"},
      {"a/../", ".\\", "the current directory, not the root"},
      {"C:a\\..\\b", "C:b", "a drive-relative path stays relative"},
      {"a\\..\\C:x", ".\\C:x", "a name left first that reads as a drive stays a name"},
      {".\\C:x\\..\\y", "y", "and goes again with its dot"},
      {"\\\\server\\share\\a\\..\\b", "\\\\server\\share\\b", "a network share"},
      {"\\\\?\\C:\\a\\..\\b", "C:\\b", "a safe verbatim prefix is removed"},
      {"\\\\?\\C:\\a\\nul", "\\\\?\\C:\\a\\nul", "a device name keeps the prefix"},
      {"\\\\?\\C:\\a\\COM1 .txt", "\\\\?\\C:\\a\\COM1 .txt", "a device name with extension"},
      {"\\\\?\\C:\\a\\b.", "\\\\?\\C:\\a\\b.", "a name ending in a dot keeps it"},
      {"\\\\?\\UNC\\server\\share\\a", "\\\\?\\UNC\\server\\share\\a", "only drives lose it"},
      {"\\\\?\\C:\\" + std::string(256, 'x'), "\\\\?\\C:\\" + std::string(256, 'x'),
       "a name longer than 255 units keeps it"},
      {"\\\\?\\C:\\" + std::string(255, 'x'), "C:\\" + std::string(255, 'x'), "255 units are fine"},
  };
  for (const auto& c : cases) EXPECT_EQ(windows.normalize(c.input), c.expected) << c.why;
}

TEST(WindowsPaths, JoinAndResolve) {
  // The parts are put together before normalizing, so the `..` of the last part cancels the `b` of
  // the one before it.
  EXPECT_EQ(windows.join(std::vector<std::string>{"a", "b/", "../c"}), "a\\c");
  // Joining nothing gives a dot, unlike `normalize`, which leaves an empty text empty.
  EXPECT_EQ(windows.join(std::vector<std::string>{}), ".");
  EXPECT_EQ(windows.join(std::vector<std::string>{"a", ".."}), ".");
  EXPECT_EQ(windows.join(std::vector<std::string>{"C:\\x", "y"}), "C:\\x\\y");

  struct ResolveCase {
    std::vector<std::string> paths;
    std::string expected;
    const char* why;
  };
  // Parts are applied from left to right, starting at `C:\work`. With `D:\x` and then `\y`, the
  // first replaces the whole path and the second replaces everything after the drive, which leaves
  // `D:\y`.
  const std::vector<ResolveCase> cases = {
      {{}, "C:\\work", "the current directory"},
      {{"a", "..\\b"}, "C:\\work\\b", "relative parts appended, then normalized"},
      {{"D:\\x", "\\y"}, "D:\\y", "an absolute part replaces, a rooted one keeps the drive"},
      {{"..", "..", ".."}, "C:\\", "nothing above the root"},
      {{"\\\\?\\C:\\a\\..\\b"}, "C:\\b", "a safe verbatim prefix is removed"},
      {{"\\\\server\\share", "x"}, "\\\\server\\share\\x", "a share"},
  };
  for (const auto& c : cases) EXPECT_EQ(windows.resolve("C:\\work", c.paths), c.expected) << c.why;
}

TEST(WindowsPaths, DirnameExtnameBasename) {
  // A bare name has a parent, the empty path, and that is a success; a root, a lone drive and an
  // empty path have none and fail. The parent of `C:\dir` keeps its separator, because `C:` alone
  // would be a drive-relative path.
  const std::vector<Case> dirnames = {
      {"C:\\dir\\file.txt", "C:\\dir", "a file"},
      {"C:\\dir", "C:\\", "below the root"},
      {"C:\\", "error: path does not have a parent", "a root"},
      {"C:", "error: path does not have a parent", "a drive"},
      {"", "error: path does not have a parent", "nothing"},
      {"file", "", "a bare name"},
      {"a/./b/", "a", "dots and a trailing separator"},
      {"\\\\server\\share\\x", "\\\\server\\share\\", "a share"},
      {"\\\\?\\C:\\a\\b", "C:\\a", "a safe verbatim prefix is removed"},
  };
  for (const auto& c : dirnames) EXPECT_EQ(answer(windows.dirname(c.input)), c.expected) << c.why;

  // A dot at the very start of a name does not begin an extension, so `.profile` has none, while
  // `.a.b` has `b`. A dot at the end gives an empty extension, which is a success and not an
  // error.
  const std::vector<Case> extnames = {
      {"C:\\dir\\file.tar.gz", "gz", "the last extension"},
      {"C:\\dir\\.profile", "error: path does not have an extension", "a leading dot only"},
      {"C:\\dir\\.a.b", "b", "a leading dot and another"},
      {"C:\\dir\\a.", "", "an empty extension"},
      {"C:\\dir\\..", "error: path does not have an extension", "no file name"},
      {"a.b\\c", "error: path does not have an extension", "the dot is in the folder"},
  };
  for (const auto& c : extnames) EXPECT_EQ(answer(windows.extname(c.input)), c.expected) << c.why;

  struct BasenameCase {
    const char* path;
    std::optional<std::string_view> ext;
    const char* expected;
  };
  // The extension is removed as a plain suffix, dot included only if the caller passes it: `txt`
  // taken from `a.txt` leaves `a.`. A suffix that does not match changes nothing.
  const std::vector<BasenameCase> basenames = {
      {"C:\\dir\\file.tar.gz", ".gz", "file.tar"},
      {"a.txt", ".txt", "a"},
      {"a.txt", "txt", "a."},
      {"a.txt", ".md", "a.txt"},
      {"a/b/", std::nullopt, "b"},
      {"C:\\", std::nullopt, "error: path does not have a basename"},
      {"a\\..", std::nullopt, "error: path does not have a basename"},
  };
  for (const auto& c : basenames) {
    EXPECT_EQ(answer(windows.basename(c.path, c.ext)), c.expected) << c.path;
  }
}

TEST(WindowsPaths, IsAbsoluteAndPrefixes) {
  struct AbsCase {
    const char* path;
    bool absolute;
  };
  // A drive needs a root after it and a root needs a drive before it, so `C:x` and `\x` both
  // depend on the current directory. A share counts as absolute without a further separator, but a
  // server name alone is not a share.
  const std::vector<AbsCase> cases = {
      {"C:\\x", true},
      {"C:/x", true},
      {"\\x", false},
      {"C:x", false},
      {"x", false},
      {"\\\\server\\share", true},
      {"//server/share/x", true},
      {"\\\\?\\x", true},
      {"\\\\.\\COM1", true},
      {"\\\\server", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(windows.is_absolute(c.path), c.absolute) << c.path;

  struct PrefixCase {
    const char* path;
    std::optional<PrefixKind> kind;
    std::size_t length;
  };
  // The length covers the prefix without the separator that follows it. For `\\?\UNC\srv\share`
  // that is 4 for `\\?\`, 4 for `UNC\`, 3 for `srv`, 1 for the separator and 5 for `share`, 17 in
  // all. Written with forward slashes, `//?/C:` reads as server `?` and share `C:`, 6 characters
  // long.
  const std::vector<PrefixCase> prefixes = {
      {"C:\\x", PrefixKind::Disk, 2},
      {"\\\\?\\C:\\x", PrefixKind::VerbatimDisk, 6},
      {"\\\\?\\UNC\\srv\\share\\x", PrefixKind::VerbatimUnc, 17},
      {"\\\\?\\pipe\\x", PrefixKind::Verbatim, 8},
      {"\\\\.\\COM1\\x", PrefixKind::DeviceNs, 8},
      {"\\\\srv\\share\\x", PrefixKind::Unc, 11},
      {"//?/C:/x", PrefixKind::Unc, 6},  // "/" makes no verbatim prefix
      {"\\\\srv", std::nullopt, 0},
      {"1:\\x", std::nullopt, 0},
  };
  for (const auto& c : prefixes) {
    auto parsed = parse_windows_prefix(c.path);
    // Must stop the test on a mismatch, because `c.kind` is dereferenced below whenever a prefix
    // was parsed.
    ASSERT_EQ(parsed.has_value(), c.kind.has_value()) << c.path;
    if (parsed) {
      EXPECT_EQ(parsed->kind, *c.kind) << c.path;
      EXPECT_EQ(parsed->length, c.length) << c.path;
    }
  }
}

TEST(WindowsPaths, PushAndContainedPush) {
  EXPECT_EQ(windows.push("C:\\a", "b"), "C:\\a\\b");
  // No separator is added after a bare drive, since `C:\b` would name a different place than the
  // drive-relative `C:b`.
  EXPECT_EQ(windows.push("C:", "b"), "C:b");
  EXPECT_EQ(windows.push("C:\\a", "\\b"), "C:\\b");
  EXPECT_EQ(windows.push("C:\\a", "D:b"), "D:b");
  // Unlike `push`, this keeps the result below the base whatever the second path says. A `..`
  // becomes a folder named `_up_`, a root becomes `_root_`, a single dot disappears and a drive is
  // dropped, so `D:..\z` ends up as `_up_\z` under the base.
  EXPECT_EQ(windows.push_contained("C:\\app", "../x/./y"), "C:\\app\\_up_\\x\\y");
  EXPECT_EQ(windows.push_contained("C:\\app", "\\abs"), "C:\\app\\_root_\\abs");
  EXPECT_EQ(windows.push_contained("C:\\app", "D:..\\z"), "C:\\app\\_up_\\z");
}

TEST(WindowsPaths, ReservedAndOrdinaryNames) {
  // Case is ignored, and so is whatever follows the first dot, along with spaces before it: `Lpt9
  // .log` is judged as `lpt9`.
  for (const char* name : {"nul", "NUL.txt", "com1", "Lpt9 .log", "aux"}) {
    EXPECT_TRUE(is_reserved_device_name(name)) << name;
  }
  // The match is exact, so a longer name such as `com10` is not reserved, and neither is a device
  // name that stands after the dot.
  for (const char* name : {"null", "com10", "a.nul", "CON0"}) {
    EXPECT_FALSE(is_reserved_device_name(name)) << name;
  }
  for (const char* name : {"", "a?", "a:b", "a.", "a ", "tab\t"}) {
    EXPECT_FALSE(is_ordinary_file_name(name)) << name;
  }
  // 128 characters beyond the basic plane are 256 UTF-16 units.
  std::string wide;
  for (int i = 0; i < 128; ++i) wide += "\xF0\x9F\x98\x80";
  EXPECT_FALSE(is_ordinary_file_name(wide));
  // The same wide character passes in a short name, so the refusal above is due to length and not
  // to the character.
  EXPECT_TRUE(is_ordinary_file_name("\xF0\x9F\x98\x80 file.txt"));
}

TEST(PosixPaths, SameAlgorithmsWithOneSeparator) {
  const std::vector<Case> normalized = {
      {"a/b/../c/", "a/c/", "trailing separator kept"},
      {"/../a", "/a", "nothing above the root"},
      {"a\\b", "a\\b", "a backslash is an ordinary character"},
      {"../a", "../a", "a leading parent is kept"},
      {"/", "/", "the root"},
      {".", ".", "a single dot"},
  };
  for (const auto& c : normalized) EXPECT_EQ(posix.normalize(c.input), c.expected) << c.why;
  EXPECT_EQ(posix.join(std::vector<std::string>{"a", "b/", "../c"}), "a/c");
  // `/work/a` is replaced by the absolute `/etc`, the `..` then leads to the root, and `x` is
  // added there.
  EXPECT_EQ(posix.resolve("/work", std::vector<std::string>{"a", "/etc", "..", "x"}), "/x");
  EXPECT_EQ(answer(posix.dirname("/")), "error: path does not have a parent");
  EXPECT_EQ(answer(posix.dirname("/a")), "/");
  EXPECT_EQ(answer(posix.extname("/a/b.tar.gz")), "gz");
  EXPECT_TRUE(posix.is_absolute("/a"));
  EXPECT_FALSE(posix.is_absolute("C:\\x"));
  EXPECT_EQ(posix.push_contained("/opt/app", "../x/./y"), "/opt/app/_up_/x/y");
  EXPECT_EQ(posix.push_contained("/opt/app", "/etc/passwd"), "/opt/app/_root_/etc/passwd");
  // With POSIX rules the text is a single name with backslashes in it, so there is no prefix to
  // remove.
  EXPECT_EQ(posix.without_verbatim_prefix("\\\\?\\C:\\a"), "\\\\?\\C:\\a");
}

}  // namespace
}  // namespace commands::path
