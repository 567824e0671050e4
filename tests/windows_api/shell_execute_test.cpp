// Opening through the Windows shell's execute function: a named program started with the
// address as its parameters, which the program must receive as one argument.
#include "platform/win32/shell_execute_opener.h"

#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/process_paths.h"
#include "base/windows_text.h"
#include "shell/process/launch.h"
#include "tests/shell/test_child.h"

namespace platform::win32 {
namespace {

using namespace std::chrono_literals;
using shell::process::test_support::split_at_nul;
constexpr auto kPatience = 60s;

// A file name of this run in the temporary folder.
std::filesystem::path temporary_file(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         (name + "-" + std::to_string(GetCurrentProcessId()) + "-" +
          std::to_string(GetTickCount64()));
}

// The file's bytes once it exists, waiting at most kPatience for it.
std::optional<std::string> wait_for_file(const std::filesystem::path& path) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The test child writes its arguments to the file this variable names.
constexpr const wchar_t* kArgsFileVariable = L"TEST_CHILD_ARGS_FILE";

TEST(ShellExecuteOpener, ANamedProgramGetsTheAddressAsOneArgument) {
  const auto output = temporary_file("velmora-shell-execute");
  const std::string address = "https://a.b/\"x y\" --switch C:\\dir\\ caf\xC3\xA9 \xF0\x9F\x98\x80";
  SetEnvironmentVariableW(kArgsFileVariable, base::wide_text(base::utf8_path(output)).c_str());
  const auto opened = ShellExecuteOpener::create()->open(
      {address, shell::process::test_support::test_child_path()});
  SetEnvironmentVariableW(kArgsFileVariable, nullptr);
  ASSERT_TRUE(opened.ok()) << opened.message();
  const auto written = wait_for_file(output);
  ASSERT_TRUE(written.has_value()) << "the program did not write " << base::utf8_path(output);
  EXPECT_EQ(split_at_nul(*written), std::vector<std::string>{address})
      << "spaces and quotes in the address must not give the program arguments of their own";
  std::filesystem::remove(output);
}

// The record's own form (no mask flags) lets the shell show its error dialog before it fails,
// which under wine without a display replaces the error; the test asks for no dialog.
TEST(ShellExecuteOpener, AFileThatDoesNotExistFailsWithTheSystemsText) {
  const auto missing = temporary_file("velmora-no-such-file") += ".velmora-missing";
  auto record = webhost::shell_execute_request({base::utf8_path(missing), {}}, false).value();
  record.mask = SEE_MASK_FLAG_NO_UI;
  const auto opened = shell_execute(record);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.message(), shell::process::system_error_text(ERROR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace platform::win32
