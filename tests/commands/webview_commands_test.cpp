/*
 * Runs the web view commands through their plugin against a headless window system, and checks
 * both the text each one answers and what reached the web views. SetUp creates windows and web
 * views in the headless system and enters the same objects in the registry, so a command finds its
 * target by label while the test reads the applied changes from the object itself. Creating and
 * moving are seen as requests recorded by the fixture's host, and closing finishes only when the
 * host runs its postponed work.
 */
#include "commands/webview/webview_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_window_system.h"
#include "tests/commands/command_fixture.h"

namespace commands {
namespace {

using platform::headless::HeadlessWebview;
using platform::headless::HeadlessWindow;
using platform::headless::HeadlessWindowSystem;
using webhost::WebviewChange;

// Windows "main" (with its own web view "main") and "side" (with a further web view "panel"
// at bounds of its own); the calling web view is "main".
class WebviewCommandsTest : public CommandTest {
 protected:
  // Windows come first, because add_webview looks its window up by label and uses the result at
  // once.
  void SetUp() override {
    add_window("main");
    add_window("side");
    add_webview("main", "main", std::nullopt);
    add_webview("side", "panel", webhost::WebviewBounds{{10, 20}, {300, 200}});
  }

  void add_window(const char* label) {
    webhost::WindowAttributes attributes;
    attributes.label = label;
    // The first star takes the pointer out of the result, the second gives the window itself. The
    // registry and `system` thus refer to the same window, and a change made by a command is
    // visible through system.find().
    registry.add_window(**system.create_window(attributes, {}));
  }

  void add_webview(const char* window_label, const char* label,
                   std::optional<webhost::WebviewBounds> bounds) {
    webhost::WebviewSpec spec;
    spec.label = label;
    spec.url = std::string("app://") + label;
    auto* webview = *system.find(window_label)->create_webview({}, spec, bounds);
    // A web view without bounds fills its window and is registered as the window's own; one with
    // bounds is a further web view. Reparenting depends on this difference: "main" is refused and
    // "panel" may move.
    registry.add_webview(window_label, *webview, !bounds);
  }

  // Looks up by window label, not by the web view's label: webview("side") is the web view
  // "panel".
  HeadlessWebview& webview(const char* window_label, std::size_t index = 0) {
    return *system.find(window_label)->webviews().at(index);
  }

  // The body has to be valid JSON but need not be an object, so a test can also pass a bare number
  // such as 17.
  Answer run(const std::string& command, const char* body) {
    return call(*plugin, command, base::Json::parse(body));
  }

  // Sums the changes of the first web view in each window. Compare a value from before with one
  // from after, while "panel" still exists.
  std::size_t changes() {
    return webview("main").applied().size() + webview("side").applied().size();
  }

  HeadlessWindowSystem system;
  std::unique_ptr<bridge::Plugin> plugin = make_plugin(webview_family(), services);
};

TEST_F(WebviewCommandsTest, ChangesGoToTheTargetWebview) {
  struct Case {
    const char* command;
    const char* body;
    const char* target;  // window of the web view that must receive the change
    std::function<void(WebviewChange&)> expect;
  };
  // emplace() without an argument gives the field its default value and so marks it as set. A null
  // colour is therefore a change of its own, different from a change that leaves the colour alone.
  const std::vector<Case> cases = {
      {"set_webview_position", R"({"value":{"Physical":{"x":5,"y":6}}})", "main",
       [](auto& c) {
         c.position = webhost::PhysicalPosition{5, 6};
       }},
      {"set_webview_size", R"({"label":"panel","value":{"Logical":[100.4,50]}})", "side",
       [](auto& c) {
         // The logical width 100.4 arrives as 100 whole physical pixels.
         c.size = webhost::PhysicalSize{100, 50};
       }},
      {"set_webview_auto_resize", R"({"label":"panel","value":true})", "side",
       [](auto& c) { c.auto_resize = true; }},
      {"set_webview_zoom", R"({"value":1.5})", "main", [](auto& c) { c.zoom = 1.5; }},
      {"set_webview_background_color", R"({"value":"#00000080"})", "main",
       [](auto& c) {
         // The last two hex digits are the alpha: 80 is 128 in decimal.
         c.background_color = webhost::Color{0, 0, 0, 128};
       }},
      {"set_webview_background_color", R"({"value":null})", "main",
       [](auto& c) { c.background_color.emplace(); }},
      {"set_webview_focus", R"({"label":"panel"})", "side", [](auto& c) { c.focus = true; }},
      {"webview_hide", "{}", "main", [](auto& c) { c.visible = false; }},
      {"webview_show", "{}", "main", [](auto& c) { c.visible = true; }},
      {"clear_all_browsing_data", "{}", "main", [](auto& c) { c.clear_browsing_data = true; }},
  };
  for (const auto& c : cases) {
    // The cases share one set of web views and their lists keep growing, so the length is taken
    // anew before each command.
    const std::size_t before = webview(c.target).applied().size();
    const auto answer = run(c.command, c.body);
    EXPECT_EQ(answer.ok_text(), "null") << c.command << ": " << answer.error_text();
    // Exactly one new entry is allowed. Stopping here also keeps back() below from reading an
    // empty list.
    ASSERT_EQ(webview(c.target).applied().size(), before + 1) << c.command;
    WebviewChange expected;
    c.expect(expected);
    // The whole change is compared, so a command that also set a second field would fail.
    EXPECT_EQ(webview(c.target).applied().back(), expected) << c.command << " " << c.body;
  }
  // Printing stands outside the table because it arrives as a script to evaluate, not as a
  // WebviewChange.
  EXPECT_EQ(run("print", "{}").ok_text(), "null");
  EXPECT_EQ(webview("main").evaluated().back(), "window.print()");
}

TEST_F(WebviewCommandsTest, QueriesAnswerTheTableAndPhysicalBounds) {
  EXPECT_EQ(run("get_all_webviews", "{}").ok_text(),
            R"([{"label":"main","windowLabel":"main"},{"label":"panel","windowLabel":"side"}])");
  EXPECT_EQ(run("webview_position", R"({"label":"panel"})").ok_text(), R"({"x":10,"y":20})");
  EXPECT_EQ(run("webview_size", R"({"label":"panel"})").ok_text(), R"({"width":300,"height":200})");
  // Without a label the calling web view "main" answers. Its window was created with no size
  // given, and 800 by 600 is the size it then has.
  EXPECT_EQ(run("webview_size", "{}").ok_text(), R"({"width":800,"height":600})")
      << "the window's own web view fills it";
}

TEST_F(WebviewCommandsTest, RefusalsAnswerTheExactTextAndChangeNothing) {
  const std::size_t before = changes();
  struct Case {
    const char* command;
    const char* body;
    const char* error;
    const char* why;
  };
  // Label checks for a new window cover windows and web views alike: "side" is taken by a window,
  // "panel" by a web view. The two create_webview cases belong together: complete arguments and
  // the bare 17 get the same text, so the build's feature is checked before the arguments are
  // read.
  const std::vector<Case> cases = {
      {"set_webview_zoom", R"({"label":"side","value":2})", "webview not found",
       "a window label is no web view label"},
      {"webview_size", R"({"label":"Main"})", "webview not found", "case-sensitive"},
      {"set_webview_background_color", R"({"value":"#abcd"})",
       "invalid args `value` for command `set_webview_background_color`: Invalid hex color "
       "length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff",
       "a four-digit colour"},
      {"reparent", R"({"window":"side"})", "cannot reparent when using a WebviewWindow",
       "the main window's own web view stays"},
      {"reparent", R"({"label":"panel","window":"nowhere"})", "window not found",
       "an unknown window"},
      {"reparent", R"({"label":"panel"})",
       "invalid args `window` for command `reparent`: command reparent missing required key "
       "window",
       "the window is required"},
      {"create_webview_window", R"({"options":{"label":"side"}})",
       "a window with label `side` already exists", "a window's label"},
      {"create_webview_window", R"({"options":{"label":"panel"}})",
       "a webview with label `panel` already exists", "a web view's label"},
      {"create_webview_window", R"({"options":{"label":"a.b"}})",
       "runtime error: Window labels must only include alphanumeric characters, `-`, `/`, `:` "
       "and `_`.",
       "a dot"},
      {"create_webview", R"({"windowLabel":"main","options":{"label":"extra"}})",
       "creating a web view inside an existing window is a feature (`child-webviews`) that is "
       "not enabled in this build",
       "complete arguments, but the build does not enable it"},
      {"create_webview", "17",
       "creating a web view inside an existing window is a feature (`child-webviews`) that is "
       "not enabled in this build",
       "its arguments are not read"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.command, c.body).error_text(), c.error) << c.command << ": " << c.why;
  }
  EXPECT_EQ(changes(), before);
  // Refused creations and moves must not reach the host either; changes() would not show them.
  EXPECT_TRUE(host.opened.empty());
  EXPECT_TRUE(host.placed.empty());
  EXPECT_TRUE(host.moved.empty());
  // This differs from a refusal: the plugin does not take the command at all.
  EXPECT_FALSE(run("internal_toggle_devtools", "{}").handled) << "catalogued, but no command";
}

// A zoom the web view cannot show is refused by the web view after the page has its answer:
// the page gets null, the zoom stays, and the refusal is written as the zoom's line.
TEST_F(WebviewCommandsTest, AZoomTheWebviewRefusesIsWrittenAndChangesNothing) {
  struct Case {
    const char* value;
    const char* line;
  };
  // The values are kept as JSON text and pasted into the body. 1e308 is still a finite double, so
  // it gets as far as the range check and is printed as 1e+308.
  const std::vector<Case> cases = {
      {"0", "failed to set webview zoom: the zoom factor 0 is outside 0.25 to 5"},
      {"-1.5", "failed to set webview zoom: the zoom factor -1.5 is outside 0.25 to 5"},
      {"1e308", "failed to set webview zoom: the zoom factor 1e+308 is outside 0.25 to 5"},
  };
  const std::size_t before = changes();
  for (const auto& c : cases) {
    // Capturing has to begin before the command and end right after it, since GoogleTest allows
    // one stderr capture at a time.
    testing::internal::CaptureStderr();
    const auto answer =
        run("set_webview_zoom", (std::string(R"({"value":)") + c.value + "}").c_str());
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer.ok_text(), "null") << c.value;
    // Equality with the line and its newline also rules out further output on stderr.
    EXPECT_EQ(written, std::string(c.line) + "\n") << c.value;
  }
  EXPECT_EQ(changes(), before);
  EXPECT_EQ(webview("main").state().zoom, 1);
  // The upper limit belongs to the range, so 5 is applied.
  EXPECT_EQ(run("set_webview_zoom", R"({"value":5})").ok_text(), "null");
  EXPECT_EQ(webview("main").state().zoom, 5) << "the largest zoom shown";
}

TEST_F(WebviewCommandsTest, ReparentHandsAFurtherWebviewToTheHost) {
  EXPECT_EQ(run("reparent", R"({"label":"panel","window":"main"})").ok_text(), "null");
  // Each recorded pair holds the web view's label first and the new window's label second.
  EXPECT_EQ(host.moved, (std::vector<std::pair<std::string, std::string>>{{"panel", "main"}}));
}

TEST_F(WebviewCommandsTest, CloseForgetsAtOnceAndClosesAfterTheAnswer) {
  EXPECT_EQ(run("webview_close", R"({"label":"panel"})").ok_text(), "null");
  // The label stops resolving as soon as the command has answered, although the web view itself
  // still exists until run_later().
  EXPECT_EQ(run("webview_size", R"({"label":"panel"})").error_text(), "webview not found");
  EXPECT_EQ(system.find("side")->webviews().size(), 1u) << "still there inside the call";
  host.run_later();
  EXPECT_TRUE(system.find("side")->webviews().empty());
}

TEST_F(WebviewCommandsTest, CreateCommandsHandTheSettingsToTheHost) {
  EXPECT_EQ(
      run("create_webview_window", R"({"options":{"label":"w2","url":"page.html"}})").ok_text(),
      "null");
  ASSERT_EQ(host.opened.size(), 1u);
  // This flag separates the command from the plain window command `create`, which asks for a
  // window with no web view.
  EXPECT_TRUE(host.opened[0].with_webview);
  EXPECT_EQ(host.opened[0].attributes.url.text, "page.html");

  // Without this switch create_webview is refused whatever its arguments are. From here on they
  // are read and checked.
  host.child_webviews_on = true;
  EXPECT_EQ(run("create_webview", R"({"windowLabel":"side","options":{"label":"p2","x":40,)"
                                  R"("y":50,"width":200.4,"height":100}})")
                .ok_text(),
            "null");
  ASSERT_EQ(host.placed.size(), 1u);
  EXPECT_EQ(host.placed[0].window_label, "side");
  // The fractional width 200.4 becomes 200, as it does when a size is set.
  EXPECT_EQ(host.placed[0].bounds, (webhost::WebviewBounds{{40, 50}, {200, 100}}));
  // This refusal and the two after it come from the arguments, now that the feature is on: an
  // unknown window, a label already in use, and no window label at all.
  EXPECT_EQ(
      run("create_webview", R"({"windowLabel":"nowhere","options":{"label":"p3"}})").error_text(),
      "window not found");
  EXPECT_EQ(
      run("create_webview", R"({"windowLabel":"side","options":{"label":"panel"}})").error_text(),
      "a webview with label `panel` already exists");
  EXPECT_EQ(run("create_webview", R"({"options":{"label":"p4"}})").error_text(),
            "invalid args `windowLabel` for command `create_webview`: command create_webview "
            "missing required key windowLabel");
}

}  // namespace
}  // namespace commands
