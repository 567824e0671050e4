#include "webhost/open_forms.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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
      {"a program runs with the address as its parameters, unquoted",
       {"https://velmora.example/?q=\"x y\"", "google-chrome"},
       false,
       {none(), "google-chrome", "https://velmora.example/?q=\"x y\"", none()}},
      {"a program is not told to explore a folder",
       {"C:\\Users", "firefox"},
       true,
       {none(), "firefox", "C:\\Users", none()}},
  };
  for (const auto& c : cases) {
    const ShellExecuteRequest record = shell_execute_request(c.request, c.names_folder);
    EXPECT_EQ(record, c.expected) << c.why;
    EXPECT_EQ(record.mask, 0u) << c.why;
    EXPECT_EQ(record.show, 1) << c.why;
  }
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
