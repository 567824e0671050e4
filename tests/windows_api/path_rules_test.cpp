// Our lexical Windows path rules against the system's: GetFullPathNameW and
// PathCchCanonicalizeEx on absolute paths, where both only take "." and ".." away and unify the
// separators. (The system also drops trailing dots and spaces of names, which a lexical rule
// does not; no row has them.)
#include <windows.h>
// after windows.h, which it needs
#include <pathcch.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/windows_text.h"
#include "commands/path/lexical_path.h"

namespace commands::path {
namespace {

const LexicalPath windows(webhost::PathStyle::Windows);

// Gives the system's absolute form of a path; a relative path is completed from the process's
// current folder, and the file need not exist.
std::string full_path_name(const std::string& path) {
  wchar_t buffer[1024];
  const DWORD length = GetFullPathNameW(base::wide_text(path).c_str(), 1024, buffer, nullptr);
  // On success the count leaves out the terminator; when the buffer is too small it is the size
  // needed, so 1024 or more means there is no usable path in the buffer. The error text then shows
  // up as a mismatch in the comparing test.
  if (length == 0 || length >= 1024) return "error " + std::to_string(GetLastError());
  return base::utf8_text(std::wstring_view(buffer, length));
}

std::string canonicalized(const std::string& path) {
  wchar_t buffer[1024];
  const HRESULT result =
      PathCchCanonicalizeEx(buffer, 1024, base::wide_text(path).c_str(), PATHCCH_ALLOW_LONG_PATHS);
  // Failed HRESULTs are negative, so the cast prints the code as a positive number.
  if (FAILED(result)) return "error " + std::to_string(static_cast<unsigned long>(result));
  // Unlike GetFullPathNameW, this function reports no length, so the text is read up to its
  // terminator.
  return base::utf8_text(buffer);
}

struct Case {
  std::string path;
  const char* why;
};

// In C:\a\..\..\..\b the first parent removes a, the other two stop at the root, and C:\b remains.
TEST(WindowsPathRules, NormalFormMatchesGetFullPathName) {
  const std::vector<Case> cases = {
      {"C:\\a\\b\\c", "already normal"},
      {"C:\\a\\.\\b\\..\\c", "dots taken away"},
      {"C:/a/b/../c", "forward slashes become backslashes"},
      {"C:\\a\\\\b", "a doubled separator"},
      {"C:\\..\\a", "nothing above the root"},
      {"C:\\a\\..\\..\\..\\b", "many parents stop at the root"},
      {"C:\\", "the root alone"},
      {"C:\\a\\b\\", "a trailing separator is kept"},
      {"C:\\a\\b\\..\\", "a parent with a trailing separator"},
      {"\\\\server\\share\\a\\..\\b", "a network share"},
      {"\\\\server\\share\\a\\.\\b", "a dot below a share"},
      {"C:\\caf\xC3\xA9\\\xE6\x97\xA5\\..\\x", "names beyond ASCII"},
      {"C:\\a b\\c", "a space inside a name"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(windows.normalize(c.path), full_path_name(c.path)) << c.why << ": " << c.path;
  }
}

TEST(WindowsPathRules, NormalFormMatchesPathCchCanonicalize) {
  const std::vector<Case> cases = {
      {"C:\\a\\.\\b\\..\\c", "dots taken away"},
      {"C:\\..\\a", "nothing above the root"},
      {"C:\\a\\b\\", "a trailing separator is kept"},
      {"\\\\server\\share\\a\\..\\b", "a network share"},
      {"\\\\?\\C:\\a\\..\\b", "a verbatim drive path"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(windows.normalize(c.path), canonicalized(c.path)) << c.why << ": " << c.path;
  }
}

// resolve gets the current folder as an argument while GetFullPathNameW asks the process for it,
// so the folder must not change between reading it and the comparisons. With C:\w as the current
// folder, ..\x gives C:\x.
TEST(WindowsPathRules, ResolveMatchesGetFullPathNameAgainstTheCurrentFolder) {
  wchar_t current[1024];
  const DWORD length = GetCurrentDirectoryW(1024, current);
  ASSERT_GT(length, 0u);
  // For a longer folder name the call returns the size needed, and the view below would reach past
  // the buffer.
  ASSERT_LT(length, 1024u);
  const std::string cwd = base::utf8_text(std::wstring_view(current, length));
  const std::vector<Case> cases = {
      {"a\\b", "a relative path below the current folder"},
      {"..\\x", "a parent of the current folder"},
      {"a/./b/../c", "dots and forward slashes"},
      {"D:\\other", "an absolute path replaces the current folder"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> parts = {c.path};
    EXPECT_EQ(windows.resolve(cwd, parts), full_path_name(c.path)) << c.why << ": " << c.path;
  }
}

}  // namespace
}  // namespace commands::path
