// Runtime discovery against the real registry, environment and files (under wine): a runtime
// registered for the user is found, an override folder is honoured, and nothing is found in a
// bare prefix.
#include "platform/win32/system_runtime_sources.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "base/process_paths.h"
#include "base/windows_text.h"

namespace platform::win32 {
namespace {

constexpr wchar_t kUserRegistration[] =
    L"Software\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

// Registers a runtime for the current user for the test's length.
class UserRegistration {
 public:
  explicit UserRegistration(const std::wstring& version) {
    HKEY key = nullptr;
    // EXPECT is used because the fatal ASSERT macros return from the function and do not compile
    // in a constructor.
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kUserRegistration, 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value is in bytes and includes the closing null: 13 characters of
    // 131.0.2903.70 make (13 + 1) * 2 = 28.
    EXPECT_EQ(RegSetValueExW(key, L"pv", 0, REG_SZ, reinterpret_cast<const BYTE*>(version.c_str()),
                             static_cast<DWORD>((version.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // Removes the last key of the path only; parent keys made along with it stay.
  ~UserRegistration() { RegDeleteKeyW(HKEY_CURRENT_USER, kUserRegistration); }
};

// Sets a variable for the length of a scope. The destructor unsets it whatever it held before, and
// the name is kept as a pointer, so it must outlive the object; a literal does.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const std::wstring& value) : name_(name) {
    SetEnvironmentVariableW(name, value.c_str());
  }
  ~ScopedVariable() { SetEnvironmentVariableW(name_, nullptr); }

 private:
  const wchar_t* name_;
};

TEST(SystemRuntimeSourcesTest, FindsWhatTheSystemRegisters) {
  const SystemRuntimeSources sources;
  const std::string program = program_file_name();
  EXPECT_EQ(program, "win32_tests.exe");
  // Checked before registering, so that the later find can only come from the registration. The
  // inner scope then deletes the key before the last check.
  EXPECT_EQ(webhost::find_runtime(sources, program), std::nullopt) << "wine has no runtime";
  {
    UserRegistration registration(L"131.0.2903.70");
    const auto found = webhost::find_runtime(sources, program);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->version, "131.0.2903.70");
    EXPECT_EQ(found->channel, webhost::ReleaseChannel::Stable);
  }
  EXPECT_EQ(webhost::find_runtime(sources, program), std::nullopt);
}

TEST(SystemRuntimeSourcesTest, HonoursTheBrowserFolderVariable) {
  // Made before the variable is set and asked again after it is gone, so the answers must follow
  // the environment as it is at each call.
  const SystemRuntimeSources sources;
  // The space and the non-ASCII letter put the conversion between UTF-16 and UTF-8 to the test.
  const auto folder = std::filesystem::temp_directory_path() / L"velmora runtime ü";
  std::filesystem::create_directories(folder);
  const std::string folder_text = base::utf8_path(folder);
  {
    ScopedVariable variable(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", folder.wstring());
    EXPECT_EQ(sources.environment("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"), folder_text);
    EXPECT_EQ(webhost::find_runtime(sources, "velmora.exe"), std::nullopt) << "no program yet";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next search.
    std::ofstream(folder / L"msedgewebview2.exe") << "stand-in";
    const auto found = webhost::find_runtime(sources, "velmora.exe");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->location, folder_text);
  }
  EXPECT_EQ(sources.environment("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"), std::nullopt);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace platform::win32
