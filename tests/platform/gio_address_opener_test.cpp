// Opening addresses through GIO, against a desktop made for the test: its data and
// configuration folders name a recording script as the default handler for text files and web
// links, so what the desktop hands over can be read back.

#include "platform/gtk/gio_address_opener.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace platform::gtk {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

class GioAddressOpenerTest : public ::testing::Test {
 protected:
  // Set before GIO reads the desktop's application database, once for this program.
  static void SetUpTestSuite() {
    home_ = new fs::path(fs::temp_directory_path() /
                         ("velmora-gio-test-" + std::to_string(::getpid())));
    const fs::path& home = *home_;
    write(home / "recorder.sh",
          "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened.txt\"\n");
    fs::permissions(home / "recorder.sh", fs::perms::owner_all);
    write(home / "data" / "applications" / "velmora-recorder.desktop",
          "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" +
              (home / "recorder.sh").string() +
              " %u\nMimeType=text/plain;x-scheme-handler/https;\n");
    write(home / "config" / "mimeapps.list",
          "[Default Applications]\ntext/plain=velmora-recorder.desktop\n"
          "x-scheme-handler/https=velmora-recorder.desktop\n");
    write(home / "files" / "notes.txt", "notes\n");
    write(home / "files" / "my notes.txt", "notes\n");
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    fs::current_path(home / "files");
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(*home_, ignored);
    delete home_;
  }

  // The addresses the recorder was given, once it has noted `count` of them.
  static std::string opened(size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string text;
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream file(*home_ / "opened.txt");
      std::stringstream read;
      read << file.rdbuf();
      text = read.str();
      if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return text;
  }

  static fs::path* home_;
  GioAddressOpener opener;
};

fs::path* GioAddressOpenerTest::home_ = nullptr;

// The last line the recorder noted.
std::string last_line(const std::string& text) {
  const std::string lines = text.substr(0, text.size() - 1);
  return lines.substr(lines.rfind('\n') == std::string::npos ? 0 : lines.rfind('\n') + 1);
}

TEST_F(GioAddressOpenerTest, HandsAddressesAndFilePathsToTheDefaultHandler) {
  const fs::path files = *home_ / "files";
  struct Case {
    std::string address;
    std::string handed;      // the recorder's line
    std::string handed_too;  // another form that means the same, if any
    const char* why;
  };
  const Case cases[] = {
      {"https://velmora.example/a?b=$(id)", "https://velmora.example/a?b=$(id)", "",
       "a link goes as it is, through no shell"},
      {(files / "notes.txt").string(), (files / "notes.txt").string(),
       "file://" + (files / "notes.txt").string(), "an absolute path, as a file URI"},
      {"notes.txt", (files / "notes.txt").string(), "file://" + (files / "notes.txt").string(),
       "a relative path, from the current folder"},
      {"my notes.txt", (files / "my notes.txt").string(),
       "file://" + (files / "my%20notes.txt").string(), "a path with a space"},
  };
  size_t count = 0;
  for (const auto& c : cases) {
    auto done = opener.open({c.address, std::nullopt});
    ASSERT_TRUE(done.ok()) << c.address << ": " << done.message();
    // One at a time, so the recorder's lines come in order. GIO hands a handler that takes
    // URIs a local file as its path.
    const std::string line = last_line(opened(++count));
    EXPECT_TRUE(line == c.handed || line == c.handed_too) << c.why << ": " << line;
  }
}

TEST_F(GioAddressOpenerTest, NamedProgramsRunFromPathOrFailWithTheSystemsText) {
  const auto before = opened(0);
  auto gio = opener.open({"https://velmora.example/with-gio", "gio"});
  ASSERT_TRUE(gio.ok()) << gio.message();
  EXPECT_NE(opened(std::count(before.begin(), before.end(), '\n') + 1)
                .find("https://velmora.example/with-gio\n"),
            std::string::npos);

  auto other_system = opener.open({"https://velmora.example/", "safari"});
  ASSERT_FALSE(other_system.ok());
  EXPECT_EQ(other_system.message(), "safari is not a program of this system");

  auto missing = opener.open({"https://velmora.example/", "wslview"});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.message().rfind("Failed to execute child process", 0), 0u) << missing.message();
}

}  // namespace
}  // namespace platform::gtk
