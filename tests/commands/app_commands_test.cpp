/*
 * Runs the app command family through the plugin interface and compares the answers as text. The
 * fixture supplies the services, facts, registry and pool that the plugin works on, and tests
 * change these between calls to see the effect. Most commands go through one helper that reads the
 * answer as soon as the call returns. The bundle type command answers from the task pool, so its
 * test builds the invocation itself and waits. The decoding of the bundle marker is tested apart
 * from the plugin, on hand-made bytes.
 */
#include "commands/app/app_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "commands/app/bundle_marker.h"
#include "commands/image/image_commands.h"
#include "tests/commands/command_fixture.h"

namespace commands {
namespace {

// A window that records the changes applied to it and refuses them when told to.
class RecordingWindow final : public webhost::Window {
 public:
  explicit RecordingWindow(std::string label) : label_(std::move(label)) {}
  const std::string& label() const override { return label_; }
  webhost::WindowState state() const override { return {}; }
  base::Status apply(const webhost::WindowChange& change) override {
    // Recorded before the refusal is looked at, so a refused change is in the list too.
    changes.push_back(change);
    if (refusal) return base::fail(*refusal);
    return {};
  }
  void request_close() override {}
  void destroy() override {}
  base::Result<webhost::Webview*> create_webview(const webhost::WindowAttributes&,
                                                 webhost::WebviewSpec,
                                                 std::optional<webhost::WebviewBounds>) override {
    return base::fail("no web views here");
  }
  void close_webview(std::string_view) override {}
  base::Status adopt_webview(webhost::Window&, std::string_view) override {
    return base::fail("no web views here");
  }
  std::vector<webhost::Monitor> monitors() const override { return {}; }
  std::optional<webhost::Monitor> current_monitor() const override { return std::nullopt; }
  std::optional<webhost::Monitor> primary_monitor() const override { return std::nullopt; }
  webhost::PhysicalPoint cursor_position() const override { return {}; }

  // In order of arrival, so back() is the latest change.
  std::vector<webhost::WindowChange> changes;
  // While empty, changes are accepted. Once set, each later apply fails with this text.
  std::optional<std::string> refusal;

 private:
  std::string label_;
};

class AppCommandsTest : public CommandTest {
 protected:
  // Folds the outcomes into one string so that a table can hold them: the JSON text, "error: "
  // with the message, or "(not handled)". It does not wait, so a command that answers later needs
  // its own test.
  std::string run(const std::string& command, const char* body = "{}") {
    auto answer = call(*plugin, command, base::Json::parse(body));
    if (!answer.handled) return "(not handled)";
    if (answer.result && std::holds_alternative<bridge::JsonText>(*answer.result)) {
      return answer.ok_text();
    }
    return "error: " + answer.error_text();
  }

  // Made from the base fixture's services, which exist by then because a base class is constructed
  // before the members of a derived one.
  std::unique_ptr<bridge::Plugin> plugin = make_plugin(app_family(), services);
};

TEST_F(AppCommandsTest, FactsAndCommandsWithoutEffect) {
  struct Case {
    const char* command;
    const char* body;
    const char* answer;
  };
  // A data store id needs exactly 16 numbers from 0 to 255, so a list of 3 fails on its length and
  // 256 fails on its range. The listener commands are left unhandled by this plugin, which differs
  // from answering with an error.
  const std::vector<Case> cases = {
      {"name", "{}", R"("Velmora")"},
      {"version", "{}", R"("0.1.0")"},
      {"corvane_version", "{}", R"("2.9.5")"},
      {"identifier", "{}", R"("com.velmora.desktop")"},
      {"app_show", "{}", "null"},
      {"app_hide", "{}", "null"},
      {"set_dock_visibility", R"({"visible":false})", "null"},
      {"set_dock_visibility", "{}",
       "error: invalid args `visible` for command `set_dock_visibility`: command "
       "set_dock_visibility missing required key visible"},
      {"fetch_data_store_identifiers", "{}", "[]"},
      {"remove_data_store", R"({"uuid":[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]})", "null"},
      {"remove_data_store", R"({"uuid":[0,1,2]})",
       "error: invalid args `uuid` for command `remove_data_store`: invalid length 3, expected "
       "an array of 16 bytes"},
      {"remove_data_store", R"({"uuid":[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,256]})",
       "error: invalid args `uuid` for command `remove_data_store`: invalid value: integer "
       "`256`, expected u8"},
      {"register_listener", R"({"event":"back-button"})", "(not handled)"},
      {"remove_listener", "{}", "(not handled)"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.command, c.body), c.answer) << c.command;
}

TEST_F(AppCommandsTest, DefaultWindowIconIsANewImageInTheCallersTable) {
  EXPECT_EQ(run("default_window_icon"), "null");  // the fixture's facts have none

  // Set after the plugin was made, so the plugin has to look the icon up at call time. The pixel
  // data takes 32 * 32 * 4 = 4096 bytes.
  facts.default_window_icon =
      webhost::RgbaImage{32, 32, std::vector<std::uint8_t>(size_t{32} * 32 * 4, 7)};
  const std::string first = run("default_window_icon");
  const std::string second = run("default_window_icon");
  EXPECT_NE(first, second);  // a new resource each time
  // A second plugin over the same services finds the image by its id, which shows that both use
  // one resource table. The id is already JSON text and can be joined into the body as it is.
  auto images = make_plugin(image_family(), services);
  EXPECT_EQ(call(*images, "size", base::Json::parse(R"({"rid":)" + first + "}")).ok_text(),
            R"({"width":32,"height":32})");
}

TEST_F(AppCommandsTest, SetAppThemeChangesEveryWindow) {
  RecordingWindow main("main");
  RecordingWindow other("other");
  registry.add_window(main);
  registry.add_window(other);
  using webhost::Theme;
  struct Case {
    const char* body;
    std::optional<Theme> theme;  // empty: follow the system
  };
  // Case does not matter, and an unknown name such as "sepia" falls back to light. Null and a
  // missing member both mean to follow the system.
  const std::vector<Case> cases = {
      {R"({"theme":"dark"})", Theme::Dark},   {R"({"theme":"DARK"})", Theme::Dark},
      {R"({"theme":"light"})", Theme::Light}, {R"({"theme":"sepia"})", Theme::Light},
      {R"({"theme":null})", std::nullopt},    {R"({})", std::nullopt},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(run("set_app_theme", c.body), "null") << c.body;
    for (const auto* window : {&main, &other}) {
      // The theme is an optional inside an optional. The outer one must be set even for "follow
      // the system", because an empty outer one would say that the change does not touch the
      // theme.
      ASSERT_TRUE(window->changes.back().theme.has_value()) << c.body;
      EXPECT_EQ(*window->changes.back().theme, c.theme) << c.body;
    }
  }
  EXPECT_EQ(run("set_app_theme", R"({"theme":1})"),
            "error: invalid args `theme` for command `set_app_theme`: invalid type: integer `1`, "
            "expected a string");

  // A window that refuses does not keep the others from changing; its text is the answer.
  main.refusal = "refused";
  // The list already holds the changes from the table above, so the check is for one more and not
  // for a fixed number.
  const auto before = other.changes.size();
  EXPECT_EQ(run("set_app_theme", R"({"theme":"dark"})"), "error: refused");
  EXPECT_EQ(other.changes.size(), before + 1);
}

TEST_F(AppCommandsTest, BundleTypeIsNullWithoutAMarker) {
  // Shared with the callback, which may run on a pool thread. The callback's own copy keeps the
  // object alive even if an assertion ends the test early.
  auto answer = std::make_shared<Answer>();
  bridge::Invocation invocation{"bundle_type",
                                base::Json::object(),
                                {},
                                {},
                                caller,
                                bridge::Resolver([answer](bridge::CallResult result) {
                                  answer->result = std::move(result);
                                })};
  ASSERT_TRUE(plugin->handle(invocation));
  // Answered from the task pool.
  for (int i = 0; i < 2000 && !invocation.resolver.answered(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(invocation.resolver.answered());
  // Comes before the read below, because the result is written by a pool task and read on this
  // thread.
  pool.shutdown();
  EXPECT_EQ(answer->ok_text(), "null");
}

std::vector<std::uint8_t> marker_bytes(const char* code, std::size_t length) {
  // The bytes hold the address of the code, not its characters. They are usable only in this
  // process and while the text lives, which string literals do until the program ends.
  const BundleMarker marker{code, length};
  std::vector<std::uint8_t> bytes(sizeof marker);
  std::memcpy(bytes.data(), &marker, sizeof marker);
  return bytes;
}

TEST(BundleMarker, TheCodeNamesTheInstallerKind) {
  struct Case {
    std::vector<std::uint8_t> section;
    const char* answer;
  };
  // The code must match in full and in case, so "NSSX", "NS" and "nss" give null. A null pointer
  // gives null even with length 3, and so does a section of 3 bytes, which is too short to hold a
  // marker.
  const std::vector<Case> cases = {
      {marker_bytes("DEB", 3), R"("deb")"},      {marker_bytes("RPM", 3), R"("rpm")"},
      {marker_bytes("APP", 3), R"("appimage")"}, {marker_bytes("MSI", 3), R"("msi")"},
      {marker_bytes("NSS", 3), R"("nsis")"},     {marker_bytes("NSSX", 4), "null"},
      {marker_bytes("NS", 2), "null"},           {marker_bytes("nss", 3), "null"},
      {marker_bytes(nullptr, 3), "null"},        {{1, 2, 3}, "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(bundle_type_of_section(c.section).dump(), c.answer);
}

}  // namespace
}  // namespace commands
