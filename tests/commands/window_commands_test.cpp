/*
 * Runs the window commands through their plugin against two headless windows, and compares the
 * answer text and the change each window received. SetUp creates the windows in the headless
 * system and registers the same objects, so a command finds its target by label and the test reads
 * the result from the window itself. Setters and refusals are tables of cases run in a loop; the
 * setter cases share one window, so state left by one case is there for the next. Opening a window
 * is a request recorded by the fixture's host, while close and destroy take effect only when the
 * host runs its postponed work.
 */
#include "commands/window/window_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless_window_system.h"
#include "tests/commands/command_fixture.h"

namespace commands {
namespace {

using platform::headless::HeadlessWindow;
using platform::headless::HeadlessWindowSystem;
using webhost::WindowChange;

// Start of the text for a bad label in set_title; the case that uses it appends the reason.
constexpr const char* kLabelError = "invalid args `label` for command `set_title`: ";

// Two windows on the headless fake: "main", which holds the calling web view, and "other".
class WindowCommandsTest : public CommandTest {
 protected:
  void SetUp() override {
    for (const char* label : {"main", "other"}) {
      webhost::WindowAttributes attributes;
      attributes.label = label;
      // A title that contains the label lets the title query show which window answered.
      attributes.title = std::string("Title of ") + label;
      // The system hands out the general window type. The cast down is valid because this system
      // makes headless windows, the type that system.find() gives back too.
      auto* window = static_cast<HeadlessWindow*>(*system.create_window(attributes, {}));
      registry.add_window(*window);
    }
  }

  Answer run(const std::string& command, const char* body) {
    return call(*plugin, command, base::Json::parse(body));
  }
  // Dereferences the lookup, so the label must exist. Tests that expect a window to be gone call
  // system.find() and compare with null.
  HeadlessWindow& window(const char* label) { return *system.find(label); }
  // Total over both windows. SetUp applies no change, so a fresh test starts at 0 and needs no
  // earlier value to compare with.
  std::size_t changes() {
    return window("main").applied().size() + window("other").applied().size();
  }

  HeadlessWindowSystem system;
  // Initialized after the base class, so the fixture's services already exist when the plugin is
  // made from them.
  std::unique_ptr<bridge::Plugin> plugin = make_plugin(window_family(), services);
};

// One command, its JSON body and the single change it must cause; `why` is printed when the case
// fails.
struct ChangeCase {
  const char* command;
  const char* body;
  std::function<void(WindowChange&)> expect;  // fills the change the window must receive
  const char* why;
};

TEST_F(WindowCommandsTest, SettersAndActionsApplyTheirChangeToTheTargetWindowOnly) {
  using webhost::CursorIcon;
  using webhost::PhysicalPosition;
  using webhost::PhysicalSize;
  // The order matters for the toggles: unmaximize leaves the window unmaximized, toggle_maximize
  // then has to maximize it, and internal_toggle_maximize has to undo that. Where a lambda calls
  // emplace() without an argument, the field is set to its default value, so a null or absent
  // argument is still a change and not an untouched field.
  const std::vector<ChangeCase> cases = {
      {"set_title", R"({"value":"Hello"})", [](auto& c) { c.title = "Hello"; },
       "no label: the caller's window"},
      {"set_title", R"({"label":"","value":"Hi"})", [](auto& c) { c.title = "Hi"; },
       "an empty label: the caller's window"},
      {"set_always_on_top", R"({"value":false})", [](auto& c) { c.always_on_top = false; },
       "a flag"},
      {"set_simple_fullscreen", R"({"value":true})", [](auto& c) { c.fullscreen = true; },
       "simple full screen is full screen"},
      {"set_ignore_cursor_events", R"({"value":true})",
       [](auto& c) { c.ignore_cursor_events = true; }, "mouse pass-through"},
      {"set_size", R"({"value":{"Logical":{"width":800.5,"height":600}}})",
       [](auto& c) {
         // At scale factor 1 the logical 800.5 is rounded to 801. The same fraction given as
         // Physical is refused, because physical sizes must be whole numbers.
         c.inner_size = PhysicalSize{801, 600};
       },
       "a logical fraction is taken"},
      {"set_size", R"({"value":{"Physical":[640,480]}})",
       [](auto& c) {
         // A two-element array stands for width and height, in that order.
         c.inner_size = PhysicalSize{640, 480};
       },
       "a physical pair"},
      {"set_min_size", R"({"value":null})", [](auto& c) { c.min_inner_size.emplace(); },
       "null removes the minimum"},
      {"set_max_size", R"({"value":{"Physical":{"width":900,"height":700}}})",
       [](auto& c) {
         c.max_inner_size = PhysicalSize{900, 700};
       },
       "a maximum"},
      {"set_size_constraints", R"({"value":{"minWidth":{"Physical":300}}})",
       [](auto& c) {
         // Only the minimum width is set; an empty side means no limit.
         c.constraints = webhost::SizeConstraints{300, {}, {}, {}};
       },
       "one side given, three unlimited"},
      {"set_position", R"({"value":{"Physical":{"x":-5,"y":7}}})",
       [](auto& c) {
         // Positions may be negative, unlike sizes, which are read as unsigned numbers.
         c.outer_position = PhysicalPosition{-5, 7};
       },
       "a position"},
      {"set_cursor_position", R"({"value":{"Logical":[3,4]}})",
       [](auto& c) {
         // At scale factor 1 the logical point 3,4 is also the physical one.
         c.cursor_position = PhysicalPosition{3, 4};
       },
       "the cursor"},
      {"set_cursor_icon", R"({"value":"NotAllowed"})",
       [](auto& c) { c.cursor_icon = CursorIcon::NotAllowed; }, "a cursor in any letter case"},
      {"set_cursor_icon", R"({"value":"pointer"})",
       [](auto& c) { c.cursor_icon = CursorIcon::Default; }, "an unknown cursor is the default"},
      {"set_background_color", R"({"value":"#fff"})",
       [](auto& c) {
         // Each short digit is doubled, so f becomes ff, which is 255. With no alpha digits the
         // colour is opaque.
         c.background_color = webhost::Color{255, 255, 255, 255};
       },
       "short hex"},
      {"set_background_color", R"({"value":[1,2,3]})",
       [](auto& c) {
         // Three elements leave the alpha out, and it becomes 255.
         c.background_color = webhost::Color{1, 2, 3, 255};
       },
       "an rgb array"},
      {"set_background_color", R"({"value":{"red":1,"green":2,"blue":3}})",
       [](auto& c) {
         // The alpha key may be missing here, but the colour keys may not: without `blue` the same
         // command is refused.
         c.background_color = webhost::Color{1, 2, 3, 255};
       },
       "an rgb object"},
      {"set_background_color", "{}", [](auto& c) { c.background_color.emplace(); },
       "absent resets"},
      {"set_theme", R"({"value":"DARK"})", [](auto& c) { c.theme = webhost::Theme::Dark; },
       "dark in any letter case"},
      {"set_theme", R"({"value":"blue"})", [](auto& c) { c.theme = webhost::Theme::Light; },
       "any other word is light"},
      {"set_theme", R"({"value":null})", [](auto& c) { c.theme.emplace(); },
       "null follows the system"},
      {"set_title_bar_style", R"({"value":"Overlay"})",
       [](auto& c) { c.title_bar_style = webhost::TitleBarStyle::Overlay; }, "a style"},
      {"set_title_bar_style", R"({"value":"fancy"})",
       [](auto& c) { c.title_bar_style = webhost::TitleBarStyle::Visible; },
       "an unknown style is visible"},
      {"set_effects", R"({"value":{"effects":["sidebar","acrylic","mica"]}})",
       [](auto& c) {
         // The effects keep the order of the request, and the three settings that were not given
         // stay empty.
         c.effects =
             webhost::WindowEffects{{webhost::WindowEffect::Sidebar, webhost::WindowEffect::Acrylic,
                                     webhost::WindowEffect::Mica},
                                    {},
                                    {},
                                    {}};
       },
       "the whole list travels; the platform picks"},
      {"set_effects", R"({"value":null})", [](auto& c) { c.effects.emplace(); }, "null clears"},
      {"set_progress_bar", R"({"value":{"status":"normal","progress":120}})",
       [](auto& c) {
         // 120 is cut down to 100 and not refused, so the page still gets null.
         c.progress = webhost::ProgressState{webhost::ProgressStatus::Normal, 100};
       },
       "progress stops at 100"},
      {"set_badge_count", R"({"value":-3})", [](auto& c) { c.badge_count = -3; }, "a signed count"},
      {"set_badge_count", R"({"value":null})", [](auto& c) { c.badge_count.emplace(); },
       "null removes it"},
      {"set_overlay_icon", R"({"value":null})", [](auto& c) { c.overlay_icon.emplace(); },
       "null removes the overlay icon"},
      {"set_icon", R"({"value":{"rgba":[1,2,3,4],"width":1,"height":1}})",
       [](auto& c) {
         // One pixel takes four bytes, so a 1 by 1 image needs exactly these four.
         c.icon = webhost::RgbaImage{1, 1, {1, 2, 3, 4}};
       },
       "an RGBA icon"},
      {"set_overlay_icon", R"({"value":{"rgba":[9,8,7,6],"width":1,"height":1}})",
       [](auto& c) {
         // The overlay icon has a field of its own; setting the window icon instead would fail the
         // comparison.
         c.overlay_icon = webhost::RgbaImage{1, 1, {9, 8, 7, 6}};
       },
       "an overlay icon"},
      {"request_user_attention", R"({"value":{"type":"Critical"}})",
       [](auto& c) { c.attention = webhost::AttentionType::Critical; }, "flash"},
      {"request_user_attention", R"({"value":null})", [](auto& c) { c.attention.emplace(); },
       "stop flashing"},
      {"start_resize_dragging", R"({"value":"SouthEast"})",
       [](auto& c) { c.start_resize_drag = webhost::ResizeDirection::SouthEast; }, "a corner"},
      {"start_dragging", "{}", [](auto& c) { c.start_drag = true; }, "a move"},
      {"center", "{}", [](auto& c) { c.center = true; }, "centre"},
      {"maximize", "{}", [](auto& c) { c.maximized = true; }, "maximize"},
      {"unmaximize", "{}", [](auto& c) { c.maximized = false; }, "unmaximize"},
      {"toggle_maximize", "{}", [](auto& c) { c.maximized = true; }, "not maximized: maximize"},
      {"internal_toggle_maximize", "{}", [](auto& c) { c.maximized = false; },
       "resizable: toggles back"},
      {"minimize", "{}", [](auto& c) { c.minimized = true; }, "minimize"},
      {"unminimize", "{}", [](auto& c) { c.minimized = false; }, "unminimize"},
      {"hide", "{}", [](auto& c) { c.visible = false; }, "hide"},
      {"show", "{}", [](auto& c) { c.visible = true; }, "show"},
      {"set_focus", "{}", [](auto& c) { c.focus = true; }, "focus"},
  };
  for (const auto& c : cases) {
    // Taken anew for each case, as the window's list of changes grows through the whole loop.
    const std::size_t before = window("main").applied().size();
    const auto answer = run(c.command, c.body);
    // Stops the test if the plugin does not know the command, since there would be no answer worth
    // comparing.
    ASSERT_TRUE(answer.handled) << c.command;
    EXPECT_EQ(answer.ok_text(), "null")
        << c.command << " (" << c.why << "): " << answer.error_text();
    // Exactly one change per command. Stopping here also protects back() below from an empty list.
    ASSERT_EQ(window("main").applied().size(), before + 1) << c.command << ": " << c.why;
    WindowChange expected;
    c.expect(expected);
    // Compares the complete change, so a field set by mistake fails as surely as a missing one.
    EXPECT_EQ(window("main").applied().back(), expected) << c.command << ": " << c.why;
  }
  // None of the cases names "other", so its list must still be empty. This has to stand before the
  // next command, which does change that window.
  EXPECT_TRUE(window("other").applied().empty());

  EXPECT_EQ(run("set_title", R"({"label":"other","value":"There"})").ok_text(), "null");
  EXPECT_EQ(window("other").state().title, "There") << "a label names another window";
  // "Hi" is left from the second case of the table, the last one to set the title of "main".
  EXPECT_EQ(window("main").state().title, "Hi");
}

TEST_F(WindowCommandsTest, RefusalsAnswerTheExactTextAndChangeNoWindow) {
  struct Case {
    const char* command;
    const char* body;
    // A std::string and not a pointer, because one case joins two pieces; a pointer into that
    // temporary would dangle once the table is built.
    std::string error;
    const char* why;
  };
  // Unknown words are treated in two ways. Cursor icons, themes and title bar styles fall back to
  // a default, as the setter cases show, and are refused only when the value is not text. Resize
  // directions and effects must match a name exactly, and their refusal lists the names. For icons
  // the byte count is checked: 3 bytes cannot be split into pixels of 4. The id 12345 is refused
  // because this test adds no resource.
  const std::vector<Case> cases = {
      {"set_title", R"({"label":"Main","value":"x"})", "window not found",
       "labels are case-sensitive"},
      {"maximize", R"({"label":"nowhere"})", "window not found", "an action"},
      {"is_visible", R"({"label":"nowhere"})", "window not found", "a query"},
      {"set_title", R"({"label":5,"value":"x"})",
       std::string(kLabelError) + "invalid type: integer `5`, expected a string",
       "a label that is no text"},
      {"set_title", "{}",
       "invalid args `value` for command `set_title`: command set_title missing required key "
       "value",
       "a missing value"},
      {"set_size", R"({"value":{"Physical":{"width":800.5,"height":600}}})",
       "invalid args `value` for command `set_size`: invalid type: floating point `800.5`, "
       "expected u32",
       "a physical fraction"},
      {"set_background_color", R"({"value":"#12345"})",
       "invalid args `value` for command `set_background_color`: Invalid hex color length, must "
       "be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff",
       "a five-digit colour"},
      {"set_background_color", R"({"value":{"red":1,"green":2}})",
       "invalid args `value` for command `set_background_color`: missing field `blue`",
       "a colour key left out"},
      {"set_cursor_icon", R"({"value":3})",
       "invalid args `value` for command `set_cursor_icon`: invalid type: integer `3`, expected "
       "a string",
       "a cursor that is no text"},
      {"set_theme", R"({"value":1})",
       "invalid args `value` for command `set_theme`: invalid type: integer `1`, expected a "
       "string",
       "a theme that is no text"},
      {"start_resize_dragging", R"({"value":"south"})",
       "invalid args `value` for command `start_resize_dragging`: unknown variant `south`, "
       "expected one of `East`, `North`, `NorthEast`, `NorthWest`, `South`, `SouthEast`, "
       "`SouthWest`, `West`",
       "directions match exactly"},
      {"set_effects", R"({"value":{"effects":["glass"]}})",
       "invalid args `value` for command `set_effects`: unknown variant `glass`, expected one "
       "of `appearanceBased`, `light`, `dark`, `mediumLight`, `ultraDark`, `titlebar`, "
       "`selection`, `menu`, `popover`, `sidebar`, `headerView`, `sheet`, `windowBackground`, "
       "`hudWindow`, `fullScreenUI`, `tooltip`, `contentBackground`, `underWindowBackground`, "
       "`underPageBackground`, `mica`, `micaDark`, `micaLight`, `tabbed`, `tabbedDark`, "
       "`tabbedLight`, `blur`, `acrylic`",
       "an unknown effect"},
      {"set_badge_count", R"({"value":1.5})",
       "invalid args `value` for command `set_badge_count`: invalid type: floating point `1.5`, "
       "expected i64",
       "a fractional badge"},
      {"set_icon", R"({"value":[1,2,3,4]})", "expected RGBA image data, found raw bytes",
       "no image decoder: raw bytes are refused"},
      {"set_icon", R"({"value":12345})", "The resource id 12345 is invalid.", "an id of no image"},
      {"set_icon", R"({"value":{"rgba":[1,2,3],"width":1,"height":1}})",
       "The length of the `rgba` argument (3) isn't divisible by 4, making it impossible to "
       "interpret as 32bpp RGBA pixels.",
       "an icon's byte count"},
      {"set_overlay_icon", R"({"label":"nowhere","value":null})", "window not found",
       "the overlay icon's window"},
      {"create", R"({"options":{"label":"main"}})", "a window with label `main` already exists",
       "a taken label"},
      {"create", R"({"options":{"label":"a b"}})",
       "runtime error: Window labels must only include alphanumeric characters, `-`, `/`, `:` "
       "and `_`.",
       "a label with a space"},
  };
  for (const auto& c : cases) {
    const auto answer = run(c.command, c.body);
    // A refused command still counts as handled; only then is there an error text to compare.
    ASSERT_TRUE(answer.handled) << c.command;
    EXPECT_EQ(answer.error_text(), c.error) << c.command << ": " << c.why;
  }
  // Zero over both windows: not one refusal may leave even a partial change behind.
  EXPECT_EQ(changes(), 0u);
  // The taken label and the label with a space have to be stopped before the host is asked to open
  // a window.
  EXPECT_TRUE(host.opened.empty());
  // No error text is compared here, because the plugin does not take this command at all.
  EXPECT_FALSE(run("set_badge_label", R"({"value":"x"})").handled) << "catalogued, but no command";
}

TEST_F(WindowCommandsTest, QueriesAnswerPhysicalValuesAndRecords) {
  // The state is set on the window directly and not through commands, so the queries are tested
  // without relying on the setters.
  webhost::WindowChange change;
  change.inner_size = webhost::PhysicalSize{1024, 768};
  change.outer_position = webhost::PhysicalPosition{-10, 20};
  change.maximized = true;
  // The cases below rest on this state, so the test ends here if the window refuses it.
  ASSERT_TRUE(window("other").apply(change).ok());

  struct Case {
    const char* command;
    const char* body;
    const char* answer;
  };
  // Sizes and positions of windows are whole numbers, while the cursor position and the scale
  // factor keep a decimal, as in 1.0. The monitor covers x from 0 to 1919: with a width of 1920,
  // the point 1919 is the last one inside, and 1920 and -1 lie on no monitor.
  const std::vector<Case> cases = {
      {"title", "{}", R"("Title of main")"},
      {"title", R"({"label":"other"})", R"("Title of other")"},
      {"inner_size", R"({"label":"other"})", R"({"width":1024,"height":768})"},
      {"outer_position", R"({"label":"other"})", R"({"x":-10,"y":20})"},
      {"is_maximized", R"({"label":"other"})", "true"},
      {"is_maximized", "{}", "false"},
      {"is_resizable", "{}", "true"},
      {"scale_factor", "{}", "1.0"},
      {"theme", "{}", R"("light")"},
      {"get_all_windows", "{}", R"(["main","other"])"},
      {"cursor_position", "{}", R"({"x":100.0,"y":200.0})"},
      {"primary_monitor", "{}",
       R"({"name":"headless","size":{"width":1920,"height":1080},"position":{"x":0,"y":0},)"
       R"("workArea":{"position":{"x":0,"y":0},"size":{"width":1920,"height":1080}},)"
       R"("scaleFactor":1.0})"},
      {"monitor_from_point", R"({"x":1919,"y":0})", R"({"name":"headless",)"},
      {"monitor_from_point", R"({"x":1920,"y":0})", "null"},
      {"monitor_from_point", R"({"x":-1,"y":5})", "null"},
  };
  for (const auto& c : cases) {
    const auto answer = run(c.command, c.body);
    // Only the beginning is compared, which lets the case for the point 1919,0 stop after the
    // monitor's name. Text after the expected part is not checked.
    EXPECT_TRUE(answer.ok_text().starts_with(c.answer))
        << c.command << " " << c.body << ": " << answer.ok_text() << answer.error_text();
  }
  // There is one monitor, so the list must be the primary monitor's record in brackets. This
  // compares the full text, not just its beginning.
  EXPECT_EQ(run("available_monitors", "{}").ok_text(),
            "[" + run("primary_monitor", "{}").ok_text() + "]");
}

TEST_F(WindowCommandsTest, InternalToggleMaximizeLeavesAFixedSizeWindowAlone) {
  webhost::WindowChange fixed;
  // The flag alone is changed; the window stays unmaximized, which is the state the command would
  // otherwise toggle.
  fixed.resizable = false;
  ASSERT_TRUE(window("main").apply(fixed).ok());
  EXPECT_EQ(run("internal_toggle_maximize", "{}").ok_text(), "null");
  // The one entry is the change applied above, so the command answered null without applying
  // anything.
  EXPECT_EQ(window("main").applied().size(), 1u);
  EXPECT_FALSE(window("main").state().maximized);

  // An even number of toggles has to end in the state it began with.
  EXPECT_EQ(run("toggle_maximize", "{}").ok_text(), "null");
  EXPECT_EQ(run("toggle_maximize", "{}").ok_text(), "null");
  EXPECT_FALSE(window("main").state().maximized) << "toggled twice";
}

TEST_F(WindowCommandsTest, CloseAsksAndDestroyEndsOnlyAfterTheAnswer) {
  EXPECT_EQ(run("destroy", R"({"label":"other"})").ok_text(), "null");
  // Looked up through the system because a null result is possible here; the window() helper would
  // dereference it.
  EXPECT_NE(system.find("other"), nullptr) << "nothing ends inside the call";
  // Runs the work that the command left with the host, and only then does the window disappear.
  host.run_later();
  EXPECT_EQ(system.find("other"), nullptr);

  // `close` ends the window too, again through the postponed work, because nothing here objects to
  // it.
  EXPECT_EQ(run("close", "{}").ok_text(), "null");
  host.run_later();
  EXPECT_EQ(system.find("main"), nullptr) << "no close handler keeps it";
}

TEST_F(WindowCommandsTest, CreateOpensAWindowWithoutAWebview) {
  EXPECT_EQ(run("create", R"({"options":{"label":"third","title":"T","width":300}})").ok_text(),
            "null");
  // Guards the element accesses below: with no recorded request, opened[0] would read past the
  // end.
  ASSERT_EQ(host.opened.size(), 1u);
  EXPECT_EQ(host.opened[0].attributes.label, "third");
  EXPECT_EQ(host.opened[0].attributes.width, 300);
  // The same kind of request as from create_webview_window, told apart by this flag.
  EXPECT_FALSE(host.opened[0].with_webview);
  // The label "x" is free, so the refusal can only come from the unknown key `nope`. The first 51
  // characters end inside the word after the colon, so the rest of the message is left unchecked.
  EXPECT_EQ(run("create", R"({"options":{"label":"x","nope":1}})").error_text().substr(0, 51),
            "invalid args `options` for command `create`: unknow");
}

}  // namespace
}  // namespace commands
