/*
 * Exercises the event hub with web views that record the scripts they are asked to evaluate, so
 * delivery is checked by reading those scripts. A listener is registered for a name and a target;
 * an emission filters the listeners by target and hands each web view that has a list for the name
 * one script with the matching ids. Host listeners share the ids and filters but are called as
 * functions. The tests usually clear the recorded scripts between listening and emitting, because
 * listening evaluates a script too. Names, targets, scripts and payloads are also tested on their
 * own.
 */
#include "bridge/events.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/recording_webview.h"

namespace bridge {
namespace {

using FakeWebview = support::RecordingWebview;

// The id list a dispatch script hands the page: the JSON array at its end.
std::vector<std::uint32_t> dispatched_ids(const std::string& script) {
  // Searches from the end because the payload stands before the ids and may hold brackets of its
  // own, as the paths of a drag event do.
  const auto open = script.rfind('[');
  const auto close = script.rfind(']');
  if (open == std::string::npos || close < open) return {};
  auto ids = base::parse_json(script.substr(open, close - open + 1));
  // An unreadable list gives the same empty result as an empty one, so a test that expects no ids
  // should compare the whole script instead.
  return ids ? ids->get<std::vector<std::uint32_t>>() : std::vector<std::uint32_t>{};
}

// Drops the label for kinds that have none, so that a target built here equals one read from JSON,
// where such a label is ignored as well.
EventTarget target(EventTargetKind kind, std::string label = "main") {
  return {kind, target_has_label(kind) ? std::move(label) : ""};
}

// Gives each test a hub of its own, so listener ids start again at 0 and tests can state them as
// plain numbers.
class EventHubTest : public ::testing::Test {
 protected:
  std::shared_ptr<FakeWebview> attach(const std::string& label) {
    auto webview = std::make_shared<FakeWebview>(label);
    hub.attach_webview(webview);
    return webview;
  }

  // Registers with the fixed handler id 7, which the expected listen scripts repeat. It uses
  // EXPECT because ASSERT cannot be used in a function that returns a value. The fallback 0 is
  // also a valid id, so the recorded failure is what marks it.
  std::uint32_t listen(FakeWebview& webview, const std::string& name, const EventTarget& to) {
    auto id = hub.listen(webview, name, to, 7);
    EXPECT_TRUE(id.ok()) << id.message();
    return id.ok() ? *id : 0;
  }

  EventHub hub;
};

// ---- Names and targets ---------------------------------------------------------------------

TEST(EventNameTest, AcceptsLettersAndDigitsOfAnyScriptAndFourMarks) {
  struct Case {
    std::string name;
    bool valid;
  };
  // The two-byte C0 AF would decode to the permitted \"/\" if overlong forms were accepted, so
  // this case tests the decoder and not the list of marks. The empty name is valid, and letters
  // and digits are judged by Unicode class and not by ASCII range.
  const std::vector<Case> cases = {
      {"", true},
      {"corvane://close-requested", true},
      {"my_event/2:a-b", true},
      {"événement", true},
      {"事件", true},
      {"Ⅻ٣", true},  // letter number and Arabic-Indic digit
      {"a b", false},
      {"a.b", false},
      {"a'b", false},
      {"a\\b", false},
      {"line\nbreak", false},
      {"smile😀", false},
      {"\xC3", false},          // cut-off UTF-8
      {"\xC0\xAF", false},      // overlong "/"
      {"\xED\xA0\x80", false},  // encoded surrogate
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_event_name(c.name), c.valid) << c.name;
    // The plain test and the one with an error text must agree on every name.
    EXPECT_EQ(check_event_name(c.name).ok(), c.valid) << c.name;
  }
  EXPECT_EQ(check_event_name("a.b").message(),
            "only alphanumeric, '-', '/', ':', '_' permitted for event names: a.b");
}

TEST(EventNameTest, BuiltinNamesFollowTheRule) {
  for (auto name : kBuiltinEventNames) {
    EXPECT_TRUE(is_valid_event_name(name)) << name;
    EXPECT_TRUE(name.starts_with("corvane://")) << name;
  }
}

TEST(EventTargetTest, ReadsEveryKindAndWritesItBack) {
  struct Case {
    const char* json;
    EventTarget expected;
  };
  const std::vector<Case> cases = {
      {R"({"kind":"Any"})", {EventTargetKind::Any, ""}},
      {R"({"kind":"AnyLabel","label":"a"})", {EventTargetKind::AnyLabel, "a"}},
      {R"({"kind":"App"})", {EventTargetKind::App, ""}},
      {R"({"kind":"Window","label":"main"})", {EventTargetKind::Window, "main"}},
      {R"({"kind":"Webview","label":""})", {EventTargetKind::Webview, ""}},
      {R"({"kind":"WebviewWindow","label":"w"})", {EventTargetKind::WebviewWindow, "w"}},
  };
  for (const auto& c : cases) {
    auto read = read_event_target(*base::parse_json(c.json));
    ASSERT_TRUE(read.ok()) << c.json << ": " << read.message();
    EXPECT_EQ(*read, c.expected) << c.json;
    // Compares with the text that was read, which also fixes the order of the members: kind first,
    // then label.
    EXPECT_EQ(event_target_json(*read).dump(), c.json);
  }
  // A label given to a kind without one, and members beside these, are ignored.
  auto app = read_event_target(*base::parse_json(R"({"kind":"App","label":"x","more":1})"));
  ASSERT_TRUE(app.ok());
  EXPECT_EQ(*app, (EventTarget{EventTargetKind::App, ""}));
}

TEST(EventTargetTest, RefusesWithTheJsonReadersText) {
  struct Case {
    const char* json;
    const char* error;
  };
  // The kind is checked before the label, so an object with neither reports kind. Kinds respect
  // case, and a label of null counts as a wrong type and not as a missing field.
  const std::vector<Case> cases = {
      {R"({})", "missing field `kind`"},
      {R"({"label":"main"})", "missing field `kind`"},
      {R"({"kind":"window","label":"main"})",
       "unknown variant `window`, expected one of `Any`, `AnyLabel`, `App`, `Window`, "
       "`Webview`, `WebviewWindow`"},
      {R"({"kind":"Window"})", "missing field `label`"},
      {R"({"kind":"AnyLabel","label":null})", "invalid type: null, expected a string"},
      {R"({"kind":3})", "invalid type: integer `3`, expected a string"},
      {R"("main")", "invalid type: string \"main\", expected internally tagged enum EventTarget"},
      {R"(["Any"])", "invalid type: sequence, expected internally tagged enum EventTarget"},
  };
  for (const auto& c : cases) {
    auto read = read_event_target(*base::parse_json(c.json));
    ASSERT_FALSE(read.ok()) << c.json;
    EXPECT_EQ(read.message(), c.error) << c.json;
  }
}

// ---- Scripts ---------------------------------------------------------------------------------

TEST(EventScriptTest, DispatchScriptNamesTheEventPayloadAndIds) {
  const std::vector<std::uint32_t> ids = {3, 9};
  // Compares the whole script. The payload is inserted as JSON text, unquoted, and the \"fn &&\"
  // makes the script do nothing on a page where the listener function is not defined. The second
  // case shows that an empty name and an empty id list still give a complete call.
  EXPECT_EQ(dispatch_script("corvane://move", R"({"x":1,"y":-2})", ids),
            "(function () { const fn = window['__internal_unstable_listeners_function_id__']; "
            "fn && fn({event: 'corvane://move', payload: {\"x\":1,\"y\":-2}}, [3,9]) })()");
  EXPECT_EQ(dispatch_script("", "null", {}),
            "(function () { const fn = window['__internal_unstable_listeners_function_id__']; "
            "fn && fn({event: '', payload: null}, []) })()");
}

TEST(EventScriptTest, ListenScriptWritesNameTargetAndHandler) {
  // The handler id is the largest 32-bit unsigned value, so writing it through a signed type would
  // show up as -1.
  const std::string script =
      listen_script("事件", {EventTargetKind::Window, "main"}, 12, 4294967295u);
  EXPECT_NE(script.find("'__internal_unstable_listeners_object_id__'"), std::string::npos);
  EXPECT_NE(script.find("const name = '事件';"), std::string::npos);
  // The id is written as a quoted property key under the event's name, while handlerId is written
  // as a number.
  EXPECT_NE(script.find("Object.defineProperty(listeners[name], '12'"), std::string::npos);
  EXPECT_NE(script.find(R"(target: {"kind":"Window","label":"main"}, handlerId: 4294967295 })"),
            std::string::npos);
  // defineProperty makes properties that cannot be deleted unless this is set; without it the page
  // could not remove the entry when it stops listening.
  EXPECT_NE(script.find("configurable: true"), std::string::npos);
  // The registry and the per-name objects have no prototype, so a name such as "__proto__" is
  // an ordinary key.
  EXPECT_NE(script.find("Object.defineProperty(window, registry, { value: Object.create(null) })"),
            std::string::npos);
  EXPECT_NE(script.find("Object.defineProperty(listeners, name, { value: Object.create(null) })"),
            std::string::npos);
}

// ---- Registry --------------------------------------------------------------------------------

TEST_F(EventHubTest, IdsCountFromZeroAcrossWebviewsAndNames) {
  auto a = attach("a");
  auto b = attach("b");
  // One counter serves the whole hub, so web views, names and host listeners never share an id.
  // That lets unlisten find a listener by name and id without being told its web view.
  EXPECT_EQ(listen(*a, "one", target(EventTargetKind::Any)), 0u);
  EXPECT_EQ(listen(*b, "two", target(EventTargetKind::App)), 1u);
  EXPECT_EQ(listen(*a, "one", target(EventTargetKind::Window)), 2u);
  EXPECT_EQ(*hub.listen_host("three", target(EventTargetKind::Any), [](const HostEvent&) {}), 3u);
  ASSERT_EQ(a->scripts.size(), 2u);
  EXPECT_EQ(a->scripts[1], listen_script("one", target(EventTargetKind::Window), 2, 7));
  ASSERT_EQ(b->scripts.size(), 1u);
  EXPECT_EQ(b->scripts[0], listen_script("two", target(EventTargetKind::App), 1, 7));
}

TEST_F(EventHubTest, ListenThatCannotEvaluateRegistersNothing) {
  auto a = attach("a");
  // Makes the next evaluation fail. The id must not stay registered, or later emissions would name
  // a listener that the page does not know.
  a->failure = "web view is gone";
  auto id = hub.listen(*a, "e", target(EventTargetKind::Window), 1);
  ASSERT_FALSE(id.ok());
  EXPECT_EQ(id.message(), "web view is gone");
  // The web view works again before the emission, so the empty script list shows that nothing was
  // registered and not that evaluating failed once more.
  a->failure.reset();
  ASSERT_TRUE(hub.emit("e", nullptr).ok());
  EXPECT_TRUE(a->scripts.empty());
  EXPECT_FALSE(hub.has_close_listener("a"));
}

TEST_F(EventHubTest, ListenRefusesAnInvalidNameWithoutEvaluating) {
  auto a = attach("a");
  // The listen script puts the name between single quotes, and this one would close them. It must
  // be refused before a script is built, so nothing is evaluated.
  auto id = hub.listen(*a, "x');alert(1);('", target(EventTargetKind::Any), 1);
  ASSERT_FALSE(id.ok());
  EXPECT_EQ(id.message(),
            "only alphanumeric, '-', '/', ':', '_' permitted for event names: x');alert(1);('");
  EXPECT_TRUE(a->scripts.empty());
}

TEST_F(EventHubTest, UnlistenRemovesTheIdFromEveryWebviewAndDropsEmptyNames) {
  auto a = attach("a");
  auto b = attach("b");
  const auto first = listen(*a, "e", target(EventTargetKind::Any));
  const auto second = listen(*b, "e", target(EventTargetKind::Any));
  // Removes the listen scripts, so that what is counted below comes from the emission.
  a->scripts.clear();
  b->scripts.clear();

  hub.unlisten("e", first);  // as b's page would, naming a's listener
  // The id exists but under another name, so nothing is removed and b is still served.
  hub.unlisten("other", second);
  ASSERT_TRUE(hub.emit("e", 1).ok());

  EXPECT_TRUE(a->scripts.empty());  // a's list became empty and was dropped: no script at all
  ASSERT_EQ(b->scripts.size(), 1u);
  EXPECT_EQ(dispatched_ids(b->scripts[0]), std::vector<std::uint32_t>{second});
}

// ---- Delivery --------------------------------------------------------------------------------

// Every operation against a listener of every kind: one web view holds a listener of each kind
// labelled "main" and one of each labelled kind labelled "other".
TEST_F(EventHubTest, FiltersFollowTheDeliveryTable) {
  auto view = attach("v");
  // The order fixes the ids used in the table below: Any 0, AnyLabel 1, App 2, Window 3, Webview 4
  // and WebviewWindow 5, all but Any and App labelled \"main\". The second loop skips those two
  // and adds AnyLabel 6, Window 7, Webview 8 and WebviewWindow 9 for \"other\". Reordering the
  // kinds changes the meaning of every expected list.
  const std::vector<EventTargetKind> kinds = {
      EventTargetKind::Any,    EventTargetKind::AnyLabel, EventTargetKind::App,
      EventTargetKind::Window, EventTargetKind::Webview,  EventTargetKind::WebviewWindow};
  for (auto kind : kinds) listen(*view, "e", target(kind, "main"));  // ids 0..5
  for (auto kind : kinds) {
    if (target_has_label(kind)) listen(*view, "e", target(kind, "other"));  // ids 6..9
  }
  using Emit = std::function<base::Status(EventHub&)>;
  auto emit_to = [](EventTargetKind kind) {
    return Emit([kind](EventHub& to) { return to.emit_to(target(kind), "e", nullptr); });
  };
  struct Case {
    const char* operation;
    Emit emit;
    std::vector<std::uint32_t> ids;
  };
  // An emission to Window main reaches Any (0), AnyLabel main (1) and Window main (3), but not
  // WebviewWindow main (5). The window event of main differs in both points: it reaches 0, 3 and 5
  // and passes over AnyLabel. An emission to App reaches only 0 and 2, and one to Any is the same
  // as a plain emit.
  const std::vector<Case> cases = {
      {"emit", [](EventHub& to) { return to.emit("e", nullptr); }, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"emit_to Any", emit_to(EventTargetKind::Any), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"emit_to AnyLabel main", emit_to(EventTargetKind::AnyLabel), {0, 1, 3, 4, 5}},
      {"emit_to App", emit_to(EventTargetKind::App), {0, 2}},
      {"emit_to Window main", emit_to(EventTargetKind::Window), {0, 1, 3}},
      {"emit_to Webview main", emit_to(EventTargetKind::Webview), {0, 1, 4}},
      {"emit_to WebviewWindow main", emit_to(EventTargetKind::WebviewWindow), {0, 1, 5}},
      {"window event of main",
       [](EventHub& to) { return to.emit_window_event("main", "e", nullptr); },
       {0, 3, 5}},
      {"web view event of main",
       [](EventHub& to) { return to.emit_webview_event("main", "e", nullptr); },
       {0, 4, 5}},
  };
  for (const auto& c : cases) {
    view->scripts.clear();
    ASSERT_TRUE(c.emit(hub).ok()) << c.operation;
    // The ids come in one script and in ascending order, not in one script for each listener.
    ASSERT_EQ(view->scripts.size(), 1u) << c.operation;
    EXPECT_EQ(dispatched_ids(view->scripts[0]), c.ids) << c.operation;
  }
}

TEST_F(EventHubTest, WebviewWithOnlyNonMatchingListenersStillGetsTheScript) {
  auto view = attach("v");
  listen(*view, "e", target(EventTargetKind::Webview, "main"));
  auto idle = attach("idle");  // no list for the name: no script
  view->scripts.clear();

  ASSERT_TRUE(hub.emit_window_event("main", "e", base::Json{{"k", "v"}}).ok());

  ASSERT_EQ(view->scripts.size(), 1u);
  // The filter passes none of the ids, yet the script is sent with an empty list, since it is the
  // presence of a list for the name that decides. Compare unlisten, where removing the last id
  // drops the list and with it the script.
  EXPECT_EQ(view->scripts[0], dispatch_script("e", R"({"k":"v"})", {}));
  EXPECT_TRUE(idle->scripts.empty());
}

TEST_F(EventHubTest, FailedEvaluationEndsTheDelivery) {
  auto a = attach("a");
  auto b = attach("b");
  auto c = attach("c");
  // Labels, attachment and listening all follow the order a, b, c, so b stands in the middle of
  // the delivery and the failure set on it has a web view on either side.
  for (auto* view : {a.get(), b.get(), c.get()}) listen(*view, "e", target(EventTargetKind::Any));
  bool host_called = false;
  ASSERT_TRUE(hub.listen_host("e", target(EventTargetKind::Any),
                              [&](const HostEvent&) { host_called = true; })
                  .ok());
  for (auto* view : {a.get(), b.get(), c.get()}) view->scripts.clear();
  // Set after listening, because listening also evaluates a script and would have failed already.
  b->failure = "evaluation failed";

  auto status = hub.emit("e", nullptr);

  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.message(), "evaluation failed");
  EXPECT_EQ(a->scripts.size(), 1u);  // served before b
  EXPECT_TRUE(c->scripts.empty());   // after b: not served
  EXPECT_FALSE(host_called);
}

TEST_F(EventHubTest, HostEmitRefusesAnInvalidName) {
  auto a = attach("a");
  listen(*a, "e", target(EventTargetKind::Any));
  a->scripts.clear();
  // Each way of emitting checks the name itself, so all four are tried; a new one belongs in this
  // list.
  const std::vector<std::function<base::Status()>> emits = {
      [&] { return hub.emit("a b", nullptr); },
      [&] { return hub.emit_to(target(EventTargetKind::Any), "a b", nullptr); },
      [&] { return hub.emit_window_event("a", "a b", nullptr); },
      [&] { return hub.emit_webview_event("a", "a b", nullptr); },
  };
  for (const auto& emit : emits) {
    auto status = emit();
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.message(),
              "only alphanumeric, '-', '/', ':', '_' permitted for event names: a b");
  }
  EXPECT_TRUE(a->scripts.empty());
}

TEST_F(EventHubTest, PayloadWithTextThatIsNotUtf8IsStillDelivered) {
  auto a = attach("a");
  listen(*a, std::string(event_names::kDragDrop), target(EventTargetKind::Any));
  a->scripts.clear();
  const std::vector<std::string> paths = {"/tmp/caf\xE9.txt"};
  ASSERT_TRUE(
      hub.emit(std::string(event_names::kDragDrop), drag_paths_payload(paths, {1, 2})).ok());
  ASSERT_EQ(a->scripts.size(), 1u);
  // The invalid byte E9 becomes U+FFFD (EF BF BD) and the rest of the path survives, so one odd
  // file name does not cost the page the whole event.
  EXPECT_NE(a->scripts[0].find("/tmp/caf\xEF\xBF\xBD.txt"), std::string::npos);
}

TEST_F(EventHubTest, HostListenersUseTheSameFilterAndMayChangeTheirTable) {
  std::vector<std::uint32_t> called;
  std::optional<std::uint32_t> added;
  auto window_listener =
      hub.listen_host("e", target(EventTargetKind::Window), [&](const HostEvent& event) {
        called.push_back(event.id);
        EXPECT_EQ(event.name, "e");
        EXPECT_EQ(event.payload, base::Json(5));
        // Changing the table from inside a handler neither deadlocks nor affects this emission.
        if (!added)
          added = *hub.listen_host("e", target(EventTargetKind::Any), [](const HostEvent&) {});
      });
  auto webview_listener =
      hub.listen_host("e", target(EventTargetKind::Webview),
                      [&](const HostEvent& event) { called.push_back(event.id); });
  ASSERT_TRUE(window_listener.ok() && webview_listener.ok());

  ASSERT_TRUE(hub.emit_window_event("main", "e", 5).ok());
  // The window event skips the Webview target, as in the delivery table for web views.
  EXPECT_EQ(called, std::vector<std::uint32_t>{*window_listener});

  hub.unlisten_host(*window_listener);
  called.clear();
  ASSERT_TRUE(hub.emit("e", 5).ok());
  // After unlisten_host the plain emit reaches the web view's listener. The listener added inside
  // the handler fits as well, but it records nothing.
  EXPECT_EQ(called, std::vector<std::uint32_t>{*webview_listener});
}

// ---- Close requests and web view lifetime ----------------------------------------------------

TEST_F(EventHubTest, CloseListenerCountsOnlyWindowTargetsOfThatWindow) {
  struct Case {
    std::string name;
    EventTarget target;
    bool counts;
  };
  const std::string close(event_names::kCloseRequested);
  // A WebviewWindow target counts for its window as a Window target does. Any and AnyLabel do not
  // count although an emission could reach them, and a target for another window or another event
  // does not either.
  const std::vector<Case> cases = {
      {close, target(EventTargetKind::Window), true},
      {close, target(EventTargetKind::WebviewWindow), true},
      {close, target(EventTargetKind::Any), false},
      {close, target(EventTargetKind::AnyLabel), false},
      {close, target(EventTargetKind::Webview), false},
      {close, target(EventTargetKind::App), false},
      {close, target(EventTargetKind::Window, "other"), false},
      {std::string(event_names::kDestroyed), target(EventTargetKind::Window), false},
  };
  for (const auto& c : cases) {
    // A new hub for each case keeps an earlier close listener from counting. The listening web
    // view is called \"v\" while the question is about \"main\", so the answer rests on the
    // target's label and not on who listens.
    EventHub fresh;
    FakeWebview view("v");
    ASSERT_TRUE(fresh.listen(view, c.name, c.target, 1).ok());
    EXPECT_EQ(fresh.has_close_listener("main"), c.counts)
        << c.name << " " << kEventTargetKindNames[static_cast<int>(c.target.kind)] << " "
        << c.target.label;
  }
}

TEST_F(EventHubTest, ForgettingAWebviewDropsItsListenersOnly) {
  auto old_page = attach("main");
  auto other = attach("other");
  const std::string close(event_names::kCloseRequested);
  listen(*old_page, close, target(EventTargetKind::Window));
  listen(*other, "e", target(EventTargetKind::Any));
  listen(*old_page, "e", target(EventTargetKind::Any));
  old_page->scripts.clear();
  other->scripts.clear();

  // Drops the listeners but keeps the web view attached: below it listens again and is served
  // without another attach_webview. The listener that \"other\" has for the same event name stays.
  hub.forget_webview("main");  // a new document has replaced its old one

  EXPECT_FALSE(hub.has_close_listener("main"));
  ASSERT_TRUE(hub.emit("e", nullptr).ok());
  EXPECT_TRUE(old_page->scripts.empty());
  EXPECT_EQ(other->scripts.size(), 1u);

  // The new document listens again and is served as before.
  listen(*old_page, "e", target(EventTargetKind::Any));
  old_page->scripts.clear();
  ASSERT_TRUE(hub.emit("e", nullptr).ok());
  EXPECT_EQ(old_page->scripts.size(), 1u);
}

TEST_F(EventHubTest, DetachedWebviewIsNoLongerServed) {
  auto view = attach("v");
  listen(*view, "e", target(EventTargetKind::Any));
  view->scripts.clear();
  hub.detach_webview("v");
  // Attaching again matters for the test: without it the empty result could mean that the web view
  // was unknown, and not that its listeners were dropped on detaching.
  hub.attach_webview(view);  // same label again, as a new web view would be
  ASSERT_TRUE(hub.emit("e", nullptr).ok());
  EXPECT_TRUE(view->scripts.empty());
}

// ---- Built-in payloads and drag routing ------------------------------------------------------

TEST(BuiltinEventTest, PayloadsHaveTheirFields) {
  const std::vector<std::string> paths = {"/a", "/b"};
  // The texts are compared as dumped, so the order of the members is fixed as well. Themes are
  // bare strings and not objects, and positions may be negative.
  const std::vector<std::pair<base::Json, const char*>> cases = {
      {resize_payload(800, 600), R"({"width":800,"height":600})"},
      {move_payload(-10, 20), R"({"x":-10,"y":20})"},
      {scale_change_payload(1.5, 1200, 900),
       R"({"scaleFactor":1.5,"size":{"width":1200,"height":900}})"},
      {theme_payload(webhost::Theme::Dark), R"("dark")"},
      {theme_payload(webhost::Theme::Light), R"("light")"},
      {drag_paths_payload(paths, {3, -4}), R"({"paths":["/a","/b"],"position":{"x":3,"y":-4}})"},
      {drag_over_payload({5, 6}), R"({"position":{"x":5,"y":6}})"},
      {label_payload("main"), R"({"label":"main"})"},
  };
  for (const auto& [payload, json] : cases) EXPECT_EQ(payload.dump(), json);
}

TEST(BuiltinEventTest, DragEventsAreWebviewEventsOfTheWebviewThatRaisedThem) {
  const EventFilter drag = drag_event_filter("main");
  struct Case {
    EventTarget listener;
    bool passes;
    const char* reason;
  };
  // These results agree with the row for web view events in the delivery table, which reaches Any,
  // Webview main and WebviewWindow main. The filter is tested here by itself, without a hub or an
  // emission.
  const Case cases[] = {
      {{EventTargetKind::Any, ""}, true, "Any hears every event"},
      {{EventTargetKind::Webview, "main"}, true, "the web view the files are dragged over"},
      {{EventTargetKind::WebviewWindow, "main"}, true, "its window together with it"},
      {{EventTargetKind::Window, "main"}, false, "the window alone raises no drags"},
      {{EventTargetKind::AnyLabel, "main"}, false, "web view events never go to AnyLabel"},
      {{EventTargetKind::Webview, "other"}, false, "another web view"},
      {{EventTargetKind::WebviewWindow, "other"}, false, "another web view window"},
      {{EventTargetKind::App, ""}, false, "the application"},
  };
  for (const auto& c : cases) EXPECT_EQ(drag.passes(c.listener), c.passes) << c.reason;
}

// ---- The event plugin ------------------------------------------------------------------------

}  // namespace
}  // namespace bridge
