/*
 * Tests the reader that turns a window's JSON settings into WindowAttributes or refuses them with
 * an exact text. Refusals are checked for their wording and for which fault is reported first,
 * both on raw text and on an already parsed value. Accepted input is checked through a table with
 * one sample per key, which is run against the reader's own field list so that no key or spelling
 * goes untested. An empty object gives the defaults, and the other tests measure against them.
 */
#include "webhost/window_settings_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace webhost {
namespace {

// The list of keys as the refusal of an unknown key prints it. It is compared as a whole, so
// order, backticks and commas count, and a new key or spelling has to be added here at its place.
// Most keys come in two spellings, `windowClassname` in one and `disableInputAccessoryView` in
// three.
constexpr const char* kAcceptedKeys =
    "`label`, `create`, `url`, `userAgent`, `user-agent`, `dragDropEnabled`, "
    "`drag-drop-enabled`, `center`, `x`, `y`, `width`, `height`, `minWidth`, `min-width`, "
    "`minHeight`, `min-height`, `maxWidth`, `max-width`, `maxHeight`, `max-height`, "
    "`preventOverflow`, `prevent-overflow`, `resizable`, `maximizable`, `minimizable`, "
    "`closable`, `title`, `fullscreen`, `focus`, `focusable`, `transparent`, `maximized`, "
    "`visible`, `decorations`, `alwaysOnBottom`, `always-on-bottom`, `alwaysOnTop`, "
    "`always-on-top`, `visibleOnAllWorkspaces`, `visible-on-all-workspaces`, "
    "`contentProtected`, `content-protected`, `skipTaskbar`, `skip-taskbar`, "
    "`windowClassname`, `theme`, `titleBarStyle`, `title-bar-style`, `trafficLightPosition`, "
    "`traffic-light-position`, `hiddenTitle`, `hidden-title`, `acceptFirstMouse`, "
    "`accept-first-mouse`, `tabbingIdentifier`, `tabbing-identifier`, "
    "`additionalBrowserArgs`, `additional-browser-args`, `shadow`, `windowEffects`, "
    "`window-effects`, `incognito`, `parent`, `proxyUrl`, `proxy-url`, `zoomHotkeysEnabled`, "
    "`zoom-hotkeys-enabled`, `browserExtensionsEnabled`, `browser-extensions-enabled`, "
    "`useHttpsScheme`, `use-https-scheme`, `devtools`, `backgroundColor`, `background-color`, "
    "`backgroundThrottling`, `background-throttling`, `javascriptDisabled`, "
    "`javascript-disabled`, `allowLinkPreview`, `allow-link-preview`, "
    "`disableInputAccessoryView`, `disable-input-accessory-view`, "
    "`disable_input_accessory_view`, `dataDirectory`, `data-directory`, `dataStoreIdentifier`, "
    "`data-store-identifier`, `scrollBarStyle`, `scroll-bar-style`";

// Builds the full refusal for one key; the key is quoted as written, so an empty key gives
// "unknown field ``".
std::string unknown(const std::string& key) {
  return "unknown field `" + key + "`, expected one of " + kAcceptedKeys;
}

// For input that must be accepted. A refusal is recorded with its message and the defaults are
// returned, so the calling test goes on; ASSERT_TRUE cannot be used in a function that returns a
// value. Callers that expect a default would still pass their own check, but the failure recorded
// here stands.
WindowAttributes read_ok(const std::string& text) {
  auto read = read_window_settings(text);
  EXPECT_TRUE(read.ok()) << text << ": " << (read.ok() ? "" : read.message());
  return read.ok() ? *read : WindowAttributes{};
}

TEST(WindowSettingsTest, EmptyObjectKeepsEveryDefault) {
  const WindowAttributes read = read_ok("{}");
  // Shows only that reading "{}" changes nothing. The literal values below are what would notice a
  // changed default in WindowAttributes itself.
  EXPECT_EQ(read, WindowAttributes{});
  EXPECT_EQ(read.label, "main");
  EXPECT_EQ(read.title, "Corvane App");
  EXPECT_EQ(read.width, 800);
  EXPECT_EQ(read.height, 600);
  // The parentheses around the braced value are needed because the macro would otherwise split it
  // at the comma.
  EXPECT_EQ(read.url, (WindowUrl{WindowUrl::Kind::App, "index.html"}));
  EXPECT_EQ(read.title_bar_style, webhost::TitleBarStyle::Visible);
  EXPECT_EQ(read.scroll_bar_style, webhost::ScrollBarStyle::Default);

  // Pointers to members let one loop check all flags that start as true; the list after it does
  // the same for those that start as false. A new flag has to be added to one of them by hand.
  const std::vector<bool WindowAttributes::*> on = {
      &WindowAttributes::create,      &WindowAttributes::drag_drop_enabled,
      &WindowAttributes::resizable,   &WindowAttributes::maximizable,
      &WindowAttributes::minimizable, &WindowAttributes::closable,
      &WindowAttributes::focus,       &WindowAttributes::focusable,
      &WindowAttributes::visible,     &WindowAttributes::decorations,
      &WindowAttributes::shadow,      &WindowAttributes::allow_link_preview};
  for (auto flag : on) EXPECT_TRUE(read.*flag);
  const std::vector<bool WindowAttributes::*> off = {
      &WindowAttributes::center,
      &WindowAttributes::fullscreen,
      &WindowAttributes::transparent,
      &WindowAttributes::maximized,
      &WindowAttributes::always_on_bottom,
      &WindowAttributes::always_on_top,
      &WindowAttributes::visible_on_all_workspaces,
      &WindowAttributes::content_protected,
      &WindowAttributes::skip_taskbar,
      &WindowAttributes::hidden_title,
      &WindowAttributes::accept_first_mouse,
      &WindowAttributes::incognito,
      &WindowAttributes::zoom_hotkeys_enabled,
      &WindowAttributes::browser_extensions_enabled,
      &WindowAttributes::use_https_scheme,
      &WindowAttributes::javascript_disabled,
      &WindowAttributes::disable_input_accessory_view};
  for (auto flag : off) EXPECT_FALSE(read.*flag);
  // These fields have no value until a key sets one. For devtools the test is whether it is set at
  // all, so a stored false would fail here too.
  EXPECT_FALSE(read.x || read.y || read.min_width || read.min_height || read.max_width ||
               read.max_height || read.prevent_overflow || read.user_agent ||
               read.window_classname || read.theme || read.traffic_light_position ||
               read.tabbing_identifier || read.additional_browser_args || read.window_effects ||
               read.parent || read.proxy_url || read.devtools || read.background_color ||
               read.background_throttling || read.data_directory || read.data_store_identifier);
}

// A text that must be refused and the complete message it must give.
struct Refusal {
  std::string text;
  std::string error;
};

TEST(WindowSettingsTest, RefusesWithExactTexts) {
  // Taken from the reader's constant, so these cases check where the error arises and not its
  // wording.
  const std::string kHexLength(webhost::kHexColorLengthError);
  // A value of the wrong kind is an "invalid type" and is described with its content, as in
  // "integer `5`", while arrays and objects are only called "sequence" and "map". A value of the
  // right kind but outside the allowed range is an "invalid value", such as 256 for a byte. An
  // array of the wrong size reports its length, such as 3 where 16 bytes are needed. Inner objects
  // also report missing and repeated fields by name.
  const Refusal cases[] = {
      // unknown keys: letter case matters, and only the listed spellings are keys
      {R"({"windowclassname": "x"})", unknown("windowclassname")},
      {R"({"window-classname": "x"})", unknown("window-classname")},
      {R"({"min_width": 1})", unknown("min_width")},
      {R"({"": 1})", unknown("")},
      // repeats, in one spelling or two, named by the first spelling
      {R"({"width": 1, "width": 2})", "duplicate field `width`"},
      {R"({"min-width": 10, "minWidth": 20})", "duplicate field `minWidth`"},
      {R"({"disable_input_accessory_view": true, "disable-input-accessory-view": true})",
       "duplicate field `disableInputAccessoryView`"},
      {R"({"backgroundColor": {"red": 1, "red": 2, "green": 3, "blue": 4}})",
       "duplicate field `red`"},
      // wrong forms
      {R"({"resizable": "yes"})", R"(invalid type: string "yes", expected a boolean)"},
      {R"({"url": 5})", "invalid type: integer `5`, expected a URL string"},
      {R"({"width": "x"})", R"(invalid type: string "x", expected f64)"},
      {R"({"width": null})", "invalid type: null, expected f64"},
      {R"({"minWidth": true})", "invalid type: boolean `true`, expected f64"},
      {R"({"title": 1.5})", "invalid type: floating point `1.5`, expected a string"},
      {R"({"title": -3})", "invalid type: integer `-3`, expected a string"},
      {R"({"center": []})", "invalid type: sequence, expected a boolean"},
      {R"({"label": {}})", "invalid type: map, expected a string"},
      {R"({"devtools": "on"})", R"(invalid type: string "on", expected a boolean)"},
      {R"({"titleBarStyle": null})", "invalid type: null, expected a string"},
      {R"({"theme": 1})", "invalid type: integer `1`, expected a string"},
      {R"({"proxyUrl": "127.0.0.1:8080"})", R"(invalid value: string "127.0.0.1:8080", )"
                                            "expected an absolute URL"},
      {R"({"proxyUrl": "no url"})", R"(invalid value: string "no url", expected an absolute URL)"},
      {R"({"proxy-url": false})", "invalid type: boolean `false`, expected a URL string"},
      {R"({"backgroundThrottling": "fast"})",
       "unknown variant `fast`, expected one of `disabled`, `suspend`, `throttle`"},
      {R"({"scrollBarStyle": "Default"})",
       "unknown variant `Default`, expected one of `default`, `fluentOverlay`"},
      {R"({"dataStoreIdentifier": [1, 2, 3]})", "invalid length 3, expected an array of 16 bytes"},
      {R"({"dataStoreIdentifier": "0123456789abcdef"})",
       R"(invalid type: string "0123456789abcdef", expected an array of 16 bytes)"},
      {R"({"dataStoreIdentifier": [0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,256]})",
       "invalid value: integer `256`, expected u8"},
      {R"({"preventOverflow": "yes"})", R"(invalid type: string "yes", expected a boolean )"
                                        "or a margin object with `width` and `height`"},
      {R"({"preventOverflow": {"width": 10}})", "missing field `height`"},
      {R"({"preventOverflow": {"width": 10, "height": 2.5}})",
       "invalid type: floating point `2.5`, expected u32"},
      {R"({"trafficLightPosition": [1, 2, 3]})",
       "invalid length 3, expected "
       "an object with `x` and `y` or "
       "an array [x, y]"},
      {R"({"trafficLightPosition": {"Physical": {"x": 1.5, "y": 2}}})",
       "invalid type: floating point `1.5`, expected i32"},
      {R"({"windowEffects": {}})", "missing field `effects`"},
      {R"({"windowEffects": {"effects": "mica"}})",
       R"(invalid type: string "mica", expected a sequence of effect names)"},
      {R"({"windowEffects": {"effects": [], "state": "on"}})",
       "unknown variant `on`, expected one of `followsWindowActiveState`, `active`, `inactive`"},
      {R"({"windowEffects": {"effects": [], "color": "#12345"}})", kHexLength},
      {R"({"background-color": "#12345"})", kHexLength},
      // not an object at all
      {"[]", "invalid type: sequence, expected struct WindowConfig"},
      {"5", "invalid type: integer `5`, expected struct WindowConfig"},
      {R"("main")", R"(invalid type: string "main", expected struct WindowConfig)"},
      {"null", "invalid type: null, expected struct WindowConfig"},
  };
  for (const auto& [text, error] : cases) {
    auto read = read_window_settings(text);
    // The message is read only once the refusal is certain, and a text that is wrongly accepted
    // ends the test here with that text in the output.
    ASSERT_FALSE(read.ok()) << text;
    EXPECT_EQ(read.message(), error) << text;
  }
}

// The text lists all 27 effect names, so only its ends are checked here.
TEST(WindowSettingsTest, UnknownEffectNamesEveryAcceptedEffect) {
  // "mica" is a known effect and comes first, so the refusal must name the second entry, which
  // shows that the list is checked entry by entry.
  auto read = read_window_settings(R"({"windowEffects": {"effects": ["mica", "glass"]}})");
  ASSERT_FALSE(read.ok());
  EXPECT_TRUE(read.message().starts_with(
      "unknown variant `glass`, expected one of `appearanceBased`, `light`, `dark`, "))
      << read.message();
  EXPECT_TRUE(
      read.message().ends_with("`micaDark`, `micaLight`, `tabbed`, `tabbedDark`, "
                               "`tabbedLight`, `blur`, `acrylic`"))
      << read.message();
}

TEST(WindowSettingsTest, ReportsTheFirstFaultInTheOrderWritten) {
  // The reader stops at the first fault it meets from left to right. A repeated key is refused
  // before its second value is looked at, so `"width": 1, "width": "x"` is a duplicate and not a
  // wrong type. An unknown key is refused before its value is looked at, so the repeated "a"
  // inside "bogus" goes unreported.
  const Refusal cases[] = {
      {R"({"foo": 1, "width": 1, "width": 2})", unknown("foo")},
      {R"({"width": "x", "width": 2})", R"(invalid type: string "x", expected f64)"},
      {R"({"width": 1, "width": "x"})", "duplicate field `width`"},
      {R"({"title": "a", "minWidth": 1, "min-width": 2, "bogus": 1})",
       "duplicate field `minWidth`"},
      {R"({"bogus": {"a": 1, "a": 2}})", unknown("bogus")},
      {R"({"center": 1, "backgroundColor": {"red": 1, "red": 2}})",
       "invalid type: integer `1`, expected a boolean"},
  };
  for (const auto& [text, error] : cases) {
    auto read = read_window_settings(text);
    ASSERT_FALSE(read.ok()) << text;
    EXPECT_EQ(read.message(), error) << text;
  }
}

TEST(WindowSettingsTest, ParsedValueSeesOnlyTheTwoSpellingsRepeat) {
  // A parsed object holds "min-width" and "minWidth" as two different keys, so both survive
  // parsing and the reader can still see that they set the same field. The message names the
  // field's first spelling, whichever one was written.
  auto two_spellings = read_window_settings(base::Json::parse(R"({"min-width":10,"minWidth":20})"));
  ASSERT_FALSE(two_spellings.ok());
  EXPECT_EQ(two_spellings.message(), "duplicate field `minWidth`");

  // The parsed value kept one "width": nothing is left to refuse.
  auto one_spelling = read_window_settings(base::Json::parse(R"({"width":1,"width":2})"));
  ASSERT_TRUE(one_spelling.ok()) << one_spelling.message();
  // The parser let the later value replace the earlier one. Passed as raw text, the same input is
  // refused as a duplicate.
  EXPECT_EQ(one_spelling->width, 2);

  // An empty array is still the wrong form: it is refused as a sequence and not taken for an empty
  // object.
  auto not_object = read_window_settings(base::Json::array());
  ASSERT_FALSE(not_object.ok());
  EXPECT_EQ(not_object.message(), "invalid type: sequence, expected struct WindowConfig");
}

TEST(WindowSettingsTest, RefusesTextThatIsNotJson) {
  // In turn: no text at all, an unclosed object, a trailing comma, a second value after the first,
  // half of a surrogate pair, single quotes, and a byte that cannot occur in UTF-8.
  for (const char* text : {"", "{", R"({"width": 1,})", "{} {}", R"({"title": "\ud800"})",
                           "{'title': 1}", "{\"title\": \"\xff\"}"}) {
    auto read = read_window_settings(text);
    ASSERT_FALSE(read.ok()) << text;
    // Only the start is compared, since the rest of the message differs from text to text.
    EXPECT_TRUE(read.message().starts_with("parse error")) << text << ": " << read.message();
  }
}

TEST(WindowSettingsTest, ThemeAndTitleBarStyleAreLoweredAndNeverFail) {
  using webhost::Theme;
  using webhost::TitleBarStyle;
  // Letter case is ignored but spaces are not trimmed, so " dark" is not dark. A string that is
  // not recognised, even an empty one, means Light, and only null leaves the theme unset.
  const std::vector<std::pair<std::string, std::optional<Theme>>> themes = {
      {R"("dark")", Theme::Dark},   {R"("DARK")", Theme::Dark},  {R"("dArK")", Theme::Dark},
      {R"("light")", Theme::Light}, {R"("blue")", Theme::Light}, {R"("")", Theme::Light},
      {R"(" dark")", Theme::Light}, {"null", std::nullopt},
  };
  for (const auto& [value, theme] : themes) {
    // The value is inserted as JSON, quotes included, which is what allows the bare null in the
    // table.
    EXPECT_EQ(read_ok(R"({"theme": )" + value + "}").theme, theme) << value;
  }
  // Unknown and empty words fall back to Visible, which is also the default. Null is not covered
  // by that: it is refused as a wrong type among the refusals above.
  const std::vector<std::pair<std::string, TitleBarStyle>> styles = {
      {"Overlay", TitleBarStyle::Overlay},
      {"overlay", TitleBarStyle::Overlay},
      {"TRANSPARENT", TitleBarStyle::Transparent},
      {"transparent", TitleBarStyle::Transparent},
      {"visible", TitleBarStyle::Visible},
      {"none", TitleBarStyle::Visible},
      {"", TitleBarStyle::Visible},
  };
  for (const auto& [word, style] : styles) {
    // The quotes are added here, so the table holds bare words, unlike the one for themes.
    EXPECT_EQ(read_ok(R"({"titleBarStyle": ")" + word + R"("})").title_bar_style, style) << word;
    EXPECT_EQ(read_ok(R"({"title-bar-style": ")" + word + R"("})").title_bar_style, style) << word;
  }
}

TEST(WindowSettingsTest, UrlTextIsSortedByItsScheme) {
  using Kind = WindowUrl::Kind;
  // A text has a scheme if it starts with a letter and has only letters, digits, "+", "-" or "."
  // before its first colon. "pages/a:b.html" has a slash before the colon, "1http:" starts with a
  // digit and ":foo" has nothing before the colon, so all three are App. The scheme is compared as
  // a whole and without regard to case: "HTTPS" is External, "httpx" is not.
  const std::vector<std::pair<std::string, Kind>> cases = {
      {"index.html", Kind::App},
      {"/desktop/settings", Kind::App},
      {"pages/a:b.html", Kind::App},
      {"", Kind::App},
      {"1http://example.com", Kind::App},
      {":foo", Kind::App},
      {"https://example.com/desktop", Kind::External},
      {"http://localhost:3001/desktop", Kind::External},
      {"HTTPS://EXAMPLE.COM", Kind::External},
      {"corvane://localhost/index.html", Kind::CustomProtocol},
      {"mailto:someone@example.com", Kind::CustomProtocol},
      {"web+app:thing", Kind::CustomProtocol},
      {"httpx://example.com", Kind::CustomProtocol},
  };
  for (const auto& [text, kind] : cases) {
    EXPECT_EQ(classify_window_url(text), (WindowUrl{kind, text})) << text;
    // Repeats the check through the reader; dump() writes the text as a properly escaped JSON
    // string.
    EXPECT_EQ(read_ok(base::Json{{"url", text}}.dump()).url, (WindowUrl{kind, text})) << text;
  }
}

// A value for every key that differs from the default, and where it must land.
struct Sample {
  // JSON that is placed directly after the key, so a string has to bring its own quotes.
  std::string value;
  // Tells whether the value arrived in the right field, with any conversion that the field needs.
  std::function<bool(const WindowAttributes&)> landed;
};

// The table is keyed by the first spelling of a field, which is how the test below looks it up. It
// is built on the first call and shared afterwards.
const std::map<std::string, Sample>& samples() {
  using W = const WindowAttributes&;
  using namespace webhost;
  // A sample must not equal the default, or a key that is read and ignored would look the same as
  // one that works. That is why "resizable" is set to false and "center" to true. For "devtools"
  // false is enough, because its default is unset.
  static const std::map<std::string, Sample> table = {
      {"label", {R"("second")", [](W w) { return w.label == "second"; }}},
      {"create", {"false", [](W w) { return !w.create; }}},
      {"url",
       {R"("https://example.com")",
        [](W w) {
          // The default is the App page "index.html", so both the kind and the text change here.
          return w.url == WindowUrl{WindowUrl::Kind::External, "https://example.com"};
        }}},
      {"userAgent", {R"("agent")", [](W w) { return w.user_agent == "agent"; }}},
      {"dragDropEnabled", {"false", [](W w) { return !w.drag_drop_enabled; }}},
      {"center", {"true", [](W w) { return w.center; }}},
      {"x", {"-10.5", [](W w) { return w.x == -10.5; }}},
      {"y", {"20", [](W w) { return w.y == 20; }}},
      {"width", {"1024.5", [](W w) { return w.width == 1024.5; }}},
      {"height", {"768", [](W w) { return w.height == 768; }}},
      {"minWidth", {"101", [](W w) { return w.min_width == 101; }}},
      {"minHeight", {"102", [](W w) { return w.min_height == 102; }}},
      {"maxWidth", {"103", [](W w) { return w.max_width == 103; }}},
      {"maxHeight", {"104", [](W w) { return w.max_height == 104; }}},
      {"preventOverflow",
       {R"({"width": 5, "height": 6})",
        [](W w) {
          // An object gives the margin and also switches the setting on, although nothing in it
          // says true.
          return w.prevent_overflow == PreventOverflow{true, OverflowMargin{5, 6}};
        }}},
      {"resizable", {"false", [](W w) { return !w.resizable; }}},
      {"maximizable", {"false", [](W w) { return !w.maximizable; }}},
      {"minimizable", {"false", [](W w) { return !w.minimizable; }}},
      {"closable", {"false", [](W w) { return !w.closable; }}},
      {"title", {R"("Title")", [](W w) { return w.title == "Title"; }}},
      {"fullscreen", {"true", [](W w) { return w.fullscreen; }}},
      {"focus", {"false", [](W w) { return !w.focus; }}},
      {"focusable", {"false", [](W w) { return !w.focusable; }}},
      {"transparent", {"true", [](W w) { return w.transparent; }}},
      {"maximized", {"true", [](W w) { return w.maximized; }}},
      {"visible", {"false", [](W w) { return !w.visible; }}},
      {"decorations", {"false", [](W w) { return !w.decorations; }}},
      {"alwaysOnBottom", {"true", [](W w) { return w.always_on_bottom; }}},
      {"alwaysOnTop", {"true", [](W w) { return w.always_on_top; }}},
      {"visibleOnAllWorkspaces", {"true", [](W w) { return w.visible_on_all_workspaces; }}},
      {"contentProtected", {"true", [](W w) { return w.content_protected; }}},
      {"skipTaskbar", {"true", [](W w) { return w.skip_taskbar; }}},
      {"windowClassname", {R"("cls")", [](W w) { return w.window_classname == "cls"; }}},
      {"theme", {R"("Dark")", [](W w) { return w.theme == Theme::Dark; }}},
      {"titleBarStyle",
       {R"("Transparent")", [](W w) { return w.title_bar_style == TitleBarStyle::Transparent; }}},
      {"trafficLightPosition",
       {R"({"Physical": [7, -8]})",
        [](W w) {
          // The two numbers are x and then y. The "Physical" wrapper selects the unit; without it
          // the position would be Logical.
          return w.traffic_light_position == WindowPosition{WindowPosition::Unit::Physical, 7, -8};
        }}},
      {"hiddenTitle", {"true", [](W w) { return w.hidden_title; }}},
      {"acceptFirstMouse", {"true", [](W w) { return w.accept_first_mouse; }}},
      {"tabbingIdentifier", {R"("tabs")", [](W w) { return w.tabbing_identifier == "tabs"; }}},
      {"additionalBrowserArgs",
       {R"("--flag")", [](W w) { return w.additional_browser_args == "--flag"; }}},
      {"shadow", {"false", [](W w) { return !w.shadow; }}},
      {"windowEffects",
       {R"({"effects": ["sidebar", "micaDark"], "state": "active", "radius": 4,
            "color": [1, 2, 3]})",
        [](W w) {
          // The effects keep the order written, the integer radius 4 is read as 4.0, and a colour
          // of three numbers gets 255 as its fourth part.
          return w.window_effects == WindowEffects{{WindowEffect::Sidebar, WindowEffect::MicaDark},
                                                   WindowEffectState::Active,
                                                   4.0,
                                                   Color{1, 2, 3, 255}};
        }}},
      {"incognito", {"true", [](W w) { return w.incognito; }}},
      {"parent", {R"("main")", [](W w) { return w.parent == "main"; }}},
      {"proxyUrl",
       {R"("socks5://127.0.0.1:1080")",
        [](W w) { return w.proxy_url == "socks5://127.0.0.1:1080"; }}},
      {"zoomHotkeysEnabled", {"true", [](W w) { return w.zoom_hotkeys_enabled; }}},
      {"browserExtensionsEnabled", {"true", [](W w) { return w.browser_extensions_enabled; }}},
      {"useHttpsScheme", {"true", [](W w) { return w.use_https_scheme; }}},
      {"devtools", {"false", [](W w) { return w.devtools == false; }}},
      {"backgroundColor",
       {R"("#10203040")",
        [](W w) {
          // The digits are read in hexadecimal pairs: 10, 20, 30 and 40 are 16, 32, 48 and 64. The
          // fourth pair replaces the 255 that a colour of three parts would get.
          return w.background_color == Color{16, 32, 48, 64};
        }}},
      {"backgroundThrottling",
       {R"("suspend")",
        [](W w) { return w.background_throttling == BackgroundThrottling::Suspend; }}},
      {"javascriptDisabled", {"true", [](W w) { return w.javascript_disabled; }}},
      {"allowLinkPreview", {"false", [](W w) { return !w.allow_link_preview; }}},
      {"disableInputAccessoryView", {"true", [](W w) { return w.disable_input_accessory_view; }}},
      {"dataDirectory",
       {R"("/tmp/profile")", [](W w) { return w.data_directory == "/tmp/profile"; }}},
      {"dataStoreIdentifier",
       {"[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,255]",
        [](W w) {
          // Sixteen different bytes in rising order would show a swap or a shift. The last one,
          // 255, is the largest a byte can hold; 256 in the same place is refused above.
          return w.data_store_identifier ==
                 DataStoreIdentifier{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 255};
        }}},
      {"scrollBarStyle",
       {R"("fluentOverlay")",
        [](W w) { return w.scroll_bar_style == ScrollBarStyle::FluentOverlay; }}},
  };
  return table;
}

TEST(WindowSettingsTest, EveryKeyInEverySpellingReachesItsField) {
  // The reader's own list of fields drives the test, so a field cannot be added there without a
  // sample here.
  const auto fields = window_settings_fields();
  // Because the sizes match and every field's name is then found in the table, there is exactly
  // one sample per field and none for a key that no longer exists. A new field means changing this
  // number, the table and the list of accepted keys.
  ASSERT_EQ(fields.size(), 57u);
  ASSERT_EQ(samples().size(), fields.size());
  for (const auto& field : fields) {
    // The first spelling is the field's main name, the same one that duplicate errors print.
    const std::string name(field.spellings[0]);
    auto sample = samples().find(name);
    // Ends the test before the missing entry is dereferenced below.
    ASSERT_NE(sample, samples().end()) << name << " has no sample";
    for (std::string_view spelling : field.spellings) {
      // Spellings fill their slots from the front, so the first empty one marks the end. Going on
      // would test an empty key, which the reader refuses.
      if (spelling.empty()) break;
      const std::string text = "{\"" + std::string(spelling) + "\": " + sample->second.value + "}";
      const WindowAttributes read = read_ok(text);
      EXPECT_TRUE(sample->second.landed(read)) << text;
      // Guards the table itself: a sample equal to the default could satisfy its own check without
      // the key having any effect.
      EXPECT_NE(read, WindowAttributes{}) << text;
    }
  }
}

TEST(WindowSettingsTest, NestedFormsAndNullsAreRead) {
  using namespace webhost;
  // True and false both count as set, just without a margin. A false is therefore different from
  // null, which leaves the whole setting unset.
  EXPECT_EQ(read_ok(R"({"preventOverflow": true})").prevent_overflow,
            (PreventOverflow{true, std::nullopt}));
  EXPECT_EQ(read_ok(R"({"preventOverflow": false})").prevent_overflow,
            (PreventOverflow{false, std::nullopt}));
  // The array form gives width and then height, and switches the setting on as the object form
  // does.
  EXPECT_EQ(read_ok(R"({"preventOverflow": [3, 4]})").prevent_overflow,
            (PreventOverflow{true, OverflowMargin{3, 4}}));
  // A bare object is taken as Logical, where fractions are allowed; the same 1.5 is refused under
  // "Physical", which takes whole numbers.
  EXPECT_EQ(read_ok(R"({"trafficLightPosition": {"x": 1.5, "y": 2}})").traffic_light_position,
            (WindowPosition{WindowPosition::Unit::Logical, 1.5, 2}));
  // Naming the unit gives the same result as leaving it out, so "Logical" is the default unit.
  EXPECT_EQ(read_ok(R"({"trafficLightPosition": {"Logical": {"x": 1.5, "y": 2}}})")
                .traffic_light_position,
            (WindowPosition{WindowPosition::Unit::Logical, 1.5, 2}));
  // The nulls leave the inner fields at their defaults, but the setting itself is present: an
  // unset window_effects would not be equal to an empty WindowEffects. Only "effects" has to be
  // written, and its list may be empty.
  EXPECT_EQ(read_ok(R"({"windowEffects": {"effects": [], "state": null, "radius": null,
                                          "color": null}})")
                .window_effects,
            (WindowEffects{}));
  // "or unset" keys take null as unset
  EXPECT_EQ(read_ok(R"({"x": null, "minWidth": null, "userAgent": null, "devtools": null,
                        "backgroundColor": null, "windowEffects": null, "proxyUrl": null,
                        "dataStoreIdentifier": null, "preventOverflow": null})"),
            WindowAttributes{});
}

}  // namespace
}  // namespace webhost
