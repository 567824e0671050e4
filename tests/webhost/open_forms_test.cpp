#include "webhost/open_forms.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/windows_command_line.h"

namespace webhost {
namespace {

std::optional<std::string> none() {
  return std::nullopt;
}

TEST(ShellExecuteRequest, FollowsTheOpenRequest) {
  struct Case {
    const char* why;
    OpenRequest request;
    bool names_folder;
    ShellExecuteRequest expected;
  };
  const Case cases[] = {
      {"an address with the default verb",
       {"https://velmora.example/a b", none()},
       false,
       {none(), "https://velmora.example/a b", none(), none()}},
      {"a folder is explored",
       {"C:\\Users", none()},
       true,
       {"explore", "C:\\Users", none(), "folder"}},
      {"a program runs with the address as its parameters, quoted as one argument",
       {"https://velmora.example/?q=\"x y\"", "google-chrome"},
       false,
       {none(), "google-chrome", R"("https://velmora.example/?q=\"x y\"")", none()}},
      {"a program is not told to explore a folder",
       {"C:\\Users", "firefox"},
       true,
       {none(), "firefox", "C:\\Users", none()}},
  };
  for (const auto& c : cases) {
    const ShellExecuteRequest record = shell_execute_request(c.request, c.names_folder).value();
    EXPECT_EQ(record, c.expected) << c.why;
    EXPECT_EQ(record.mask, 0u) << c.why;
    EXPECT_EQ(record.show, 1) << c.why;
  }
}

TEST(ShellExecuteRequest, ANamedProgramGetsTheAddressAsOneArgument) {
  const struct {
    const char* address;
    const char* why;
  } cases[] = {
      {"https://a.b --switch", "a space must not let the address add a switch"},
      {"https://a.b/\" --switch \"", "nor quotes that close and reopen"},
      {"https://a.b/x\\\" --switch", "nor backslashes before a quote"},
      {"https://a.b/\t--switch", "nor a tab"},
      {"https://velmora.example/a", "a plain address"},
  };
  for (const auto& c : cases) {
    const auto record = shell_execute_request({c.address, "firefox"}, false);
    ASSERT_TRUE(record.ok()) << c.why;
    ASSERT_TRUE(record->parameters.has_value()) << c.why;
    EXPECT_EQ(base::split_windows_arguments("firefox " + *record->parameters),
              std::vector<std::string>{c.address})
        << c.why << "; parameters: " << *record->parameters;
  }
  const std::string with_nul = std::string("https://a.b/") + '\0' + "x";
  EXPECT_EQ(shell_execute_request({with_nul, "firefox"}, false).message(), base::kNulInArgument);
}

TEST(LinuxProgramCommand, RunsTheProgramWithTheAddressAsOneArgument) {
  struct Case {
    const char* program;
    std::vector<std::string> command;  // empty: refused
    const char* why;
  };
  const char* uri = "https://velmora.example/a b;$(rm -rf ~)";
  const Case cases[] = {
      {"xdg-open", {"xdg-open", uri}, "the desktop's own opener"},
      {"gio", {"gio", "open", uri}, "gio opens through its open subcommand"},
      {"firefox", {"firefox", uri}, "a browser"},
      {"google-chrome", {"google-chrome", uri}, "the launched name of chrome"},
      {"chromium", {"chromium", uri}, "a browser"},
      {"gnome-open", {"gnome-open", uri}, "an older desktop opener"},
      {"kde-open", {"kde-open", uri}, "an older desktop opener"},
      {"wslview", {"wslview", uri}, "the opener inside WSL"},
      {"open", {}, "the macOS opener; Debian's open is a different program"},
      {"start", {}, "a Windows shell command"},
      {"safari", {}, "no Linux build"},
  };
  for (const auto& c : cases) {
    auto command = linux_program_command(c.program, uri);
    if (c.command.empty()) {
      ASSERT_FALSE(command.ok()) << c.program << ": " << c.why;
      EXPECT_EQ(command.message(), std::string(c.program) + " is not a program of this system");
    } else {
      ASSERT_TRUE(command.ok()) << c.program << ": " << command.message();
      EXPECT_EQ(*command, c.command) << c.program << ": " << c.why;
    }
  }
}

}  // namespace
}  // namespace webhost
