/*
 * Drives the menu commands through the plugin as a web page would, with JSON going in and JSON or
 * an error text coming out, on a fake window system that can be inspected. A test makes objects
 * with "new", gets resource ids back and passes them to later commands. The effect is then read
 * from the live objects in the caller's resource table and from the menu a fake window was given.
 * Calling an entry's activate function plays the user's click, and the scripts collected by the
 * caller show what reached the page. The last test skips the commands and renders a hand-built
 * menu directly.
 */
#include "commands/menu/menu_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/image/image_resource.h"
#include "commands/menu/menu_item.h"
#include "commands/menu/menu_reader.h"
#include "platform/headless/headless_window_system.h"
#include "tests/commands/command_fixture.h"
#include "webhost/accelerator.h"

namespace commands {
namespace {

using platform::headless::HeadlessWindow;
using platform::headless::HeadlessWindowSystem;
using webhost::MenuEntry;

// Two windows on the headless fake: "main", which holds the calling web view, and "other".
class MenuCommandsTest : public CommandTest {
 protected:
  // Both windows exist before the test body runs, so a command can name either one, and one that
  // names none acts on "main".
  void SetUp() override {
    for (const char* label : {"main", "other"}) open(label);
  }

  // Creates the window, adds it to the registry and then reports it to the menu state. The report
  // is the step through which a new window can receive the application menu, as the test that
  // opens "third" relies on. The cast holds because the window comes from the headless system.
  void open(const char* label) {
    webhost::WindowAttributes attributes;
    attributes.label = label;
    auto* window = static_cast<HeadlessWindow*>(*system.create_window(attributes, {}));
    registry.add_window(*window);
    menus->window_opened(label);
  }

  // Returns the answer whether or not the command succeeded, so that tests of refusals can read
  // its error text. The body is JSON text and is parsed before the call.
  Answer run(const std::string& command, const std::string& body) {
    return call(*plugin, command, base::Json::parse(body));
  }
  // The answer of a command that must succeed.
  base::Json ok(const std::string& command, const std::string& body) {
    // This does not leave the function on failure, because the fatal ASSERT macros cannot be used
    // in a function that returns a value. The command and body in the message tell which call went
    // wrong.
    auto answer = run(command, body);
    EXPECT_EQ(answer.error_text(), "(no failure)") << command << " " << body;
    return base::Json::parse(answer.ok_text());
  }
  // [rid, id] of a new object.
  base::Json make(const std::string& kind, const std::string& options = "null",
                  const std::string& handler = "") {
    // The options are pasted in as raw JSON, while kind and handler are put in quotes without
    // escaping. make("Menu") sends {"kind":"Menu","options":null}.
    std::string body = R"({"kind":")" + kind + R"(","options":)" + options;
    if (!handler.empty()) body += R"(,"handler":")" + handler + "\"";
    return ok("new", body + "}");
  }
  // Builds the reference that stands for an existing object inside another command's arguments. An
  // object made as [5,"save"] with kind "Check" becomes [5,"Check"]; its menu id is left out
  // because the resource id is what finds it.
  static std::string ref(const base::Json& made, const char* kind) {
    return "[" + made[0].dump() + ",\"" + kind + "\"]";
  }
  // Builds the body of a command aimed at one object. The text in more goes in just before the
  // closing brace, so it has to begin with a comma: rid 5, "Menu" and ,"position":2 give
  // {"rid":5,"kind":"Menu","position":2}.
  static std::string with(const base::Json& made, const char* kind, const std::string& more = "") {
    return R"({"rid":)" + made[0].dump() + R"(,"kind":")" + kind + "\"" + more + "}";
  }
  // Fetches the live object behind an answer, so that a test can look at its state directly. The
  // lookup uses the table of "main", because the calls come from that window's web view.
  std::shared_ptr<MenuItem> object(const base::Json& made) {
    return resources.webview("main")->find_as<MenuItem>(made[0].get<ResourceId>());
  }
  // The result of the lookup is dereferenced at once, so the label must be that of a window
  // already opened.
  HeadlessWindow& window(const char* label) { return *system.find(label); }
  // The resource id of a new image in the caller's table, kept as given.
  base::Json image_resource(std::vector<std::uint8_t> rgba, std::uint32_t width,
                            std::uint32_t height) {
    // Puts the image straight into the table without a command, so bytes that do not match the
    // dimensions can get in. The refusal test needs such an image.
    return resources.webview("main")->add(
        std::make_shared<ImageResource>(webhost::RgbaImage{width, height, std::move(rgba)}));
  }

  HeadlessWindowSystem system;
  // Built after the base class, whose services it takes. Googletest makes a new fixture object for
  // every test, so each one starts with its own plugin and window system.
  std::unique_ptr<bridge::Plugin> plugin = make_plugin(menu_family(), services);
};

// A menu and what it holds, as one text: kind:id:text, children in brackets.
std::string describe(const MenuItem& item) {
  // The text covers kind, id, text, mark, enabled state, accelerator and children, so comparing
  // two of them shows a change in those. A checked and disabled item with id "w", text "W" and no
  // accelerator ends in :w:W:checked:disabled.
  std::string text = std::string(kind_name(item.item_kind)) + ":" + item.id + ":" + item.text +
                     (item.checked ? ":checked" : "") + (item.enabled ? "" : ":disabled");
  if (item.accelerator) text += ":" + webhost::accelerator_label(*item.accelerator);
  if (!item.children.empty()) {
    text += "[";
    // Children are written in their order, each with its own children, so a changed order shows up
    // as well as an added or missing entry.
    for (const auto& child : item.children) text += describe(*child) + ";";
    text += "]";
  }
  return text;
}

TEST_F(MenuCommandsTest, IdsComeFromTheCounterUnlessGiven) {
  const auto first = make("MenuItem", R"({"text":"One"})");
  const auto second = make("MenuItem", R"({"text":"Two"})");
  const auto named = make("Check", R"({"id":"save","text":"Save"})");
  // Ids from the counter are numbers written as strings, so they are converted before being
  // compared.
  EXPECT_GE(std::stoull(first[1].get<std::string>()), 1000u);
  // Holds because nothing else is made between the two calls.
  EXPECT_EQ(std::stoull(second[1].get<std::string>()), std::stoull(first[1].get<std::string>()) + 1)
      << "consecutive items take consecutive ids";
  EXPECT_EQ(named[1], "save");
  // The first element is the resource id by which commands find the object; the second is the menu
  // id that is sent to the page.
  EXPECT_NE(first[0], second[0]) << "each object gets its own resource id";
}

// A window menu with a submenu, a check item and an accelerator, as a page builds it.
TEST_F(MenuCommandsTest, AWindowMenuIsRenderedAndItsItemsReachThePage) {
  // The entries give no kind, so it follows from their fields: items makes File a submenu, checked
  // makes Wrap a check item, and item names a predefined action. The two handlers name different
  // channels, 7 and 8, which the message counts below depend on.
  const auto menu = make("Menu", R"({"items":[
      {"text":"&File","items":[
          {"id":"open","text":"&Open","accelerator":"ctrl + shift + k","handler":"__CHANNEL__:7"},
          {"id":"wrap","text":"Wrap","checked":false,"handler":"__CHANNEL__:8"},
          {"item":"Separator"},
          {"item":"Copy"}]}]})");
  // The answer is the menu that was replaced, and it is null here because "main" had none.
  EXPECT_EQ(ok("set_as_window_menu", R"({"rid":)" + menu[0].dump() + "}"), base::Json());
  ASSERT_TRUE(window("main").menu());
  EXPECT_FALSE(window("other").menu()) << "only the caller's window";

  const auto& file = window("main").menu()->entries.at(0);
  EXPECT_EQ(file.type, MenuEntry::Type::Submenu);
  EXPECT_EQ(file.text, "&File");
  // Fatal on failure, since the lines below index all four children.
  ASSERT_EQ(file.children.size(), 4u);
  const auto& open_item = file.children[0];
  ASSERT_TRUE(open_item.accelerator);
  EXPECT_EQ(webhost::accelerator_label(*open_item.accelerator), "Ctrl+Shift+K");
  EXPECT_EQ(file.children[1].type, MenuEntry::Type::Check);
  EXPECT_EQ(file.children[2].action, webhost::PredefinedAction::Separator);
  const auto& copy = file.children[3];
  EXPECT_EQ(copy.type, MenuEntry::Type::Predefined);
  // The entry named only the action, so both the text and the shortcut come from the predefined
  // item itself.
  EXPECT_EQ(copy.text, "&Copy");
  EXPECT_EQ(webhost::accelerator_label(*copy.accelerator), "Ctrl+C");
  EXPECT_FALSE(copy.activate) << "predefined items send nothing to the page";

  // The clicks go to open, wrap and open again. The first channel sends index 0 and then 1, while
  // the second keeps its own count and sends 0; a count shared by both would give wrap index 1.
  open_item.activate();
  file.children[1].activate();
  open_item.activate();
  ASSERT_EQ(caller->scripts.size(), 3u);
  EXPECT_NE(caller->scripts[0].find(R"(message: "open", index: 0)"), std::string::npos)
      << caller->scripts[0];
  EXPECT_NE(caller->scripts[1].find(R"(message: "wrap", index: 0)"), std::string::npos);
  EXPECT_NE(caller->scripts[2].find(R"(message: "open", index: 1)"), std::string::npos)
      << "activations arrive in order on the item's channel";

  // The item "open" sits one level down, inside File, so asking the menu bar for it gives null and
  // not an error.
  auto wrap = base::Json::parse(run("get", with(menu, "Menu", R"(,"id":"open")")).ok_text());
  EXPECT_EQ(wrap, base::Json()) << "get looks at direct children only";
  // The first child is File. Its entry in the answer starts with a resource id, so it can be used
  // in later commands just like the result of make.
  const auto file_ref = ok("items", with(menu, "Menu"))[0];
  const auto wrap_ref = ok("get", with(file_ref, "Submenu", R"(,"id":"wrap")"));
  // The item started with checked set to false and was activated once, so its mark is now true.
  EXPECT_EQ(ok("is_checked", R"({"rid":)" + wrap_ref[0].dump() + "}"), true)
      << "activating a check item flips its mark";
  // Runs what the host has queued before the window is looked at again. References taken earlier,
  // such as file and open_item, point into the menu the window held until now, so the next check
  // fetches the menu anew.
  host.run_later();
  EXPECT_TRUE(window("main").menu()->entries[0].children[1].checked)
      << "the window is given the new mark";
}

TEST_F(MenuCommandsTest, ChangesToAShownMenuAreRenderedAgain) {
  const auto item = make("MenuItem", R"({"text":"Old"})");
  // The menu refers to the item by resource id instead of describing a new one, so the item
  // changed below is the very object the window shows.
  const auto menu = make("Menu", R"({"items":[)" + ref(item, "MenuItem") + "]}");
  ok("set_as_window_menu", R"({"rid":)" + menu[0].dump() + "}");
  const std::vector<std::pair<std::string, std::string>> changes = {
      {"set_text", R"(,"text":"New")"},
      {"set_enabled", R"(,"enabled":false)"},
      {"set_accelerator", R"(,"accelerator":"alt+n")"},
  };
  // The commands name only the item and no window or menu, yet the window's menu has to follow.
  for (const auto& [command, more] : changes) ok(command, with(item, "MenuItem", more));
  // Taken after the last change, because a new rendering can replace the entries that an earlier
  // reference points to.
  const auto& entry = window("main").menu()->entries.at(0);
  EXPECT_EQ(entry.text, "New");
  EXPECT_FALSE(entry.enabled);
  EXPECT_EQ(webhost::accelerator_label(*entry.accelerator), "Alt+N");
  // The object read back through the commands has to agree with what the window shows.
  EXPECT_EQ(ok("text", with(item, "MenuItem")), "New");
  EXPECT_EQ(ok("is_enabled", with(item, "MenuItem")), false);
  ok("set_accelerator", with(item, "MenuItem", R"(,"accelerator":null)"));
  EXPECT_FALSE(window("main").menu()->entries.at(0).accelerator) << "null removes it";
}

TEST_F(MenuCommandsTest, IconsAreSystemNamesOrImagesAndNullRemovesThem) {
  const auto icon = make("Icon", R"({"text":"I","icon":"Home"})");
  const auto menu = make("Menu", R"({"items":[)" + ref(icon, "Icon") + "]}");
  ok("set_as_window_menu", R"({"rid":)" + menu[0].dump() + "}");
  // Fetches the menu on every call and returns the icon by value, so each check sees the latest
  // rendering and keeps no reference into an older one.
  auto shown = [&] { return window("main").menu()->entries.at(0).icon; };
  EXPECT_EQ(shown()->name, "Home");

  // One pixel takes four bytes, for red, green, blue and alpha, which fits a width and height of
  // 1.
  ok("set_icon", with(icon, "Icon", R"(,"icon":{"rgba":[1,2,3,4],"width":1,"height":1})"));
  ASSERT_TRUE(shown()->image);
  EXPECT_EQ(shown()->image->rgba, (std::vector<std::uint8_t>{1, 2, 3, 4}));
  // Setting the image has cleared the name, so the icon does not carry both.
  EXPECT_FALSE(shown()->name);
  EXPECT_EQ(run("set_icon", with(icon, "Icon", R"(,"icon":"NoSuchIcon")")).error_text(),
            "expected RGBA image data, found a file path")
      << "a text that names no system icon is read as an image path";
  ok("set_icon", with(icon, "Icon", R"(,"icon":null)"));
  EXPECT_FALSE(shown());
}

TEST_F(MenuCommandsTest, TheAppMenuShowsInEveryWindowWithoutItsOwn) {
  // The menus differ in size so that the number of entries tells which one a window shows: app has
  // one entry, while own and app2 have none.
  const auto own = make("Menu", R"({"id":"own"})");
  const auto app = make("Menu", R"({"id":"app","items":[{"text":"Hello"}]})");
  const auto later_app = make("Menu", R"({"id":"app2"})");
  // Naming a window aims the command at that window instead of the caller's.
  ok("set_as_window_menu", R"({"rid":)" + own[0].dump() + R"(,"window":"other"})");
  // Null, since no application menu was set before.
  EXPECT_EQ(ok("set_as_app_menu", R"({"rid":)" + app[0].dump() + "}"), base::Json());
  EXPECT_EQ(window("main").menu()->entries.size(), 1u) << "main shows the application menu";
  EXPECT_TRUE(window("other").menu()->entries.empty()) << "other keeps its own menu";
  // Opened after the menu was set, so it gets the menu through the report that open() makes to the
  // menu state.
  open("third");
  ASSERT_TRUE(window("third").menu()) << "a window opened later shows it too";
  EXPECT_EQ(window("third").menu()->entries.size(), 1u);

  // Like other references to an object, the answer has the resource id first and the menu's own id
  // second.
  const auto previous = ok("set_as_app_menu", R"({"rid":)" + later_app[0].dump() + "}");
  EXPECT_EQ(previous[1], "app") << "the menu it replaces";
  EXPECT_TRUE(window("main").menu()->entries.empty());
  const auto replaced =
      ok("set_as_window_menu", R"({"rid":)" + app[0].dump() + R"(,"window":"other"})");
  EXPECT_EQ(replaced[1], "own") << "the window's previous menu";
}

TEST_F(MenuCommandsTest, TheDefaultMenuHasFileEditWindowAndHelp) {
  // The answer is a reference like that of "new", so the menu can be explored with the ordinary
  // commands.
  const auto menu = ok("create_default", "{}");
  const auto children = ok("items", with(menu, "Menu"));
  ASSERT_EQ(children.size(), 4u);
  std::vector<std::string> texts;
  for (const auto& child : children) {
    // A child is answered as [rid, id, kind], and the kind is needed again to address it in the
    // next call.
    EXPECT_EQ(child[2], "Submenu");
    texts.push_back(ok("text", with(child, "Submenu")).get<std::string>());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"File", "Edit", "Window", "Help"}));
  // Window and Help have fixed ids instead of numbers from the counter, so they can be found by
  // id, as the get below does.
  EXPECT_EQ(children[2][1], kWindowMenuId);
  EXPECT_EQ(children[3][1], kHelpMenuId);
  const auto help = ok("get", with(menu, "Menu", R"(,"id":"__corvane_help_menu__")"));
  EXPECT_EQ(help[1], kHelpMenuId);
  // Two resource ids can therefore mean one object, and comparing them does not tell whether the
  // objects are the same.
  EXPECT_NE(help[0], children[3][0]) << "every answer adds the object under a new id";
  // The About item comes first in Help. Its metadata is read from the live object, not from an
  // answer.
  const auto about = object(help)->children.at(0);
  ASSERT_TRUE(about->about);
  EXPECT_EQ(about->about->name, "Velmora");
  EXPECT_EQ(about->about->version, "0.1.0");
  // Searches the whole description for the kind name, so one predefined item anywhere below Edit
  // is enough.
  EXPECT_EQ(describe(*object(children[1])).find("Predefined") != std::string::npos, true);
}

// One item entry as raw JSON and the kind it has to become; why is printed when the check fails.
struct FormCase {
  const char* entry;
  const char* kind;
  const char* why;
};

// An entry may have the fields of several forms, and then the order in which the forms are tried
// decides. The last case fits both Check and Submenu and has to come out as Check.
TEST_F(MenuCommandsTest, AnItemEntryTakesTheFirstFormThatFits) {
  const std::vector<FormCase> cases = {
      {R"({"text":"A","checked":true})", "Check", "text and checked"},
      {R"({"text":"A"})", "MenuItem", "text alone"},
      {R"({"text":"A","icon":"Add"})", "Icon", "text and a named icon"},
      {R"({"text":"A","icon":{"rgba":[1,2,3,4],"width":1,"height":1}})", "Icon", "an image icon"},
      {R"({"text":"A","items":[]})", "Submenu", "text and items"},
      {R"({"item":"Paste"})", "Predefined", "a predefined name"},
      {R"({"item":{"About":{"name":"X","authors":["Y"]}}})", "Predefined", "About with metadata"},
      {R"({"item":{"About":null},"text":"Info"})", "Predefined", "About without metadata"},
      {R"({"text":"A","checked":true,"items":[]})", "Check", "check comes before submenu"},
  };
  for (const auto& c : cases) {
    // A new menu for each case keeps the number of children at one, whatever the earlier cases
    // added.
    const auto menu = make("Menu");
    ok("append", with(menu, "Menu", std::string(R"(,"items":[)") + c.entry + "]"));
    const auto children = ok("items", with(menu, "Menu"));
    ASSERT_EQ(children.size(), 1u) << c.why;
    EXPECT_EQ(children[0][2], c.kind) << c.entry << " (" << c.why << ")";
  }
}

TEST_F(MenuCommandsTest, ContainersInsertRemoveAndAnswerTheirChildren) {
  // Starting from [b], append gives [b d], prepend gives [a b d], and the insert at 2 gives [a b
  // c1 c2 d] with the new entries in their given order. The insert at 5 puts e at the end, because
  // a position equal to the number of children is still allowed.
  const auto menu = make("Menu", R"({"items":[{"id":"b","text":"B"}]})");
  ok("append", with(menu, "Menu", R"(,"items":[{"id":"d","text":"D"}])"));
  ok("prepend", with(menu, "Menu", R"(,"items":[{"id":"a","text":"A"}])"));
  ok("insert", with(menu, "Menu",
                    R"(,"items":[{"id":"c1","text":"C"},{"id":"c2","text":"C"}],"position":2)"));
  ok("insert", with(menu, "Menu", R"(,"items":[{"id":"e","text":"E"}],"position":5)"));
  std::vector<std::string> ids;
  for (const auto& child : ok("items", with(menu, "Menu"))) ids.push_back(child[1]);
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c1", "c2", "d", "e"}));

  // Six children fill positions 0 to 5. Insert accepts the position just past the last child, but
  // removal has nothing to take there and answers null instead of an error.
  EXPECT_EQ(ok("remove_at", with(menu, "Menu", R"(,"position":6)")), base::Json())
      << "past the end: null";
  const auto removed = ok("remove_at", with(menu, "Menu", R"(,"position":0)"));
  EXPECT_EQ(removed[1], "a");
  EXPECT_EQ(removed[2], "MenuItem");
  // This reference comes from get and not from the call that made d, so the removal has to match
  // the object behind the resource id.
  const auto d = ok("get", with(menu, "Menu", R"(,"id":"d")"));
  ok("remove", with(menu, "Menu", R"(,"item":)" + ref(d, "MenuItem")));
  ids.clear();
  for (const auto& child : ok("items", with(menu, "Menu"))) ids.push_back(child[1]);
  EXPECT_EQ(ids, (std::vector<std::string>{"b", "c1", "c2", "e"}));
}

// The strings are owned here because many bodies and errors are put together at run time from
// resource ids.
struct Refusal {
  std::string command;
  std::string body;
  std::string error;
  const char* why;
};

// Bad input is answered with its text and changes no menu.
TEST_F(MenuCommandsTest, RefusalsLeaveEveryMenuAsItWas) {
  // Once the append below has run, the menu has two children, x and Sub, which is why the insert
  // at position 3 counts as past the end.
  const auto menu = make("Menu", R"({"items":[{"id":"x","text":"X"}]})");
  const auto sub = make("Submenu", R"({"text":"Sub","items":[{"text":"In"}]})");
  const auto item = make("MenuItem", R"({"text":"Item","accelerator":"ctrl+i"})");
  const auto icon = make("Icon", R"({"text":"Icon","icon":"Home"})");
  // Not put into any menu, so it is a valid item that remove has to refuse as no child.
  const auto loose = make("MenuItem", R"({"text":"Loose"})");
  ok("append", with(menu, "Menu", R"(,"items":[)" + ref(sub, "Submenu") + "]"));
  ok("set_as_window_menu", R"({"rid":)" + menu[0].dump() + "}");
  const std::string rid_of_menu = menu[0].dump();
  const std::string invalid_menu = "The resource id " + rid_of_menu + " is invalid.";
  const std::string invalid_item = "The resource id " + item[0].dump() + " is invalid.";
  const std::string args = "invalid args `items` for command `append`: ";
  const std::string three_bytes =
      "The length of the `rgba` argument (3) isn't divisible by 4, making it impossible to "
      "interpret as 32bpp RGBA pixels.";
  // Eight bytes make two pixels, while 1 by 1 asks for one.
  const std::string two_pixels_for_one =
      "The specified dimensions (1x1) don't match the number of pixels supplied by the `rgba` "
      "argument (2). For those dimensions, the expected pixel count is 1.";
  const std::string short_icon = R"({"rgba":[1,2,3],"width":1,"height":1})";
  // The same three bytes as in short_icon, but held as a resource: the size check has to cover an
  // image referred to by id as well as one given inline.
  const auto short_image = image_resource({1, 2, 3}, 1, 1);
  // The cases run in order on the same objects. Since each has to leave them untouched, a later
  // case can count on the state set up above.
  const std::vector<Refusal> cases = {
      {"items", with(item, "MenuItem"), "unexpected menu item kind",
       "a container command on an item"},
      {"append", with(item, "MenuItem", R"(,"items":[])"), "unexpected menu item kind",
       "append to an item"},
      {"text", with(menu, "Menu"), "unexpected menu item kind", "a menu has no text"},
      {"set_text", with(menu, "Menu", R"(,"text":"T")"), "unexpected menu item kind",
       "nor can it be given one"},
      {"set_accelerator", with(sub, "Submenu", R"(,"accelerator":"ctrl+s")"),
       "unexpected menu item kind", "submenus take no accelerator"},
      {"set_icon", with(item, "MenuItem", R"(,"icon":"Add")"), "unexpected menu item kind",
       "plain items take no icon"},
      {"set_checked", R"({"rid":)" + item[0].dump() + R"(,"checked":true})", invalid_item,
       "set_checked wants a check item"},
      {"is_checked", R"({"rid":)" + item[0].dump() + "}", invalid_item, "so does is_checked"},
      {"items", with(menu, "Submenu"), invalid_menu, "the rid names another kind"},
      {"items", R"({"rid":424242,"kind":"Menu"})", "The resource id 424242 is invalid.",
       "an id that names nothing"},
      {"set_as_window_menu", R"({"rid":)" + sub[0].dump() + "}",
       "The resource id " + sub[0].dump() + " is invalid.", "only a Menu is a menu bar"},
      {"append", with(sub, "Submenu", R"(,"items":[)" + ref(sub, "Submenu") + "]"),
       std::string(kCycle), "a submenu inside itself"},
      {"append", with(menu, "Menu", R"(,"items":[)" + ref(menu, "Menu") + "]"),
       std::string(kNotAnItem), "a menu is no item"},
      {"insert", with(menu, "Menu", R"(,"items":[{"text":"Y"}],"position":3)"),
       insert_past_end(3, 2), "an index past the end"},
      {"remove", with(menu, "Menu", R"(,"item":)" + ref(loose, "MenuItem")),
       std::string(kNotAChild), "not a child of that menu"},
      {"set_accelerator", with(item, "MenuItem", R"(,"accelerator":"k+ctrl")"),
       webhost::invalid_accelerator_format("k+ctrl"), "a key before a modifier"},
      {"set_accelerator", with(item, "MenuItem", R"(,"accelerator":"ctrl++")"),
       "menu error: Found empty token while parsing accelerator: ctrl++", "an empty token"},
      {"set_accelerator", with(item, "MenuItem", R"(,"accelerator":"ctrl+foo")"),
       webhost::unknown_accelerator_key("foo"), "no such key"},
      {"append", with(menu, "Menu", R"(,"items":[{"id":"y","text":"Y"},{"foo":1}])"),
       args + std::string(kNoItemForm), "the second entry of no form: nothing is added"},
      {"append", with(menu, "Menu", R"(,"items":[{"text":"Y","accelerator":"ctrl+"}])"),
       "menu error: Found empty token while parsing accelerator: ctrl+",
       "a bad accelerator inside an entry"},
      {"append", with(menu, "Menu", R"(,"items":[[999999,"MenuItem"]])"),
       "The resource id 999999 is invalid.", "a reference to nothing"},
      {"set_icon", with(icon, "Icon", R"(,"icon":{"foo":1})"),
       "invalid args `icon` for command `set_icon`: " + std::string(kNoIconForm),
       "an icon of no form"},
      // Image icons pass the icon check, where once an icon that could not be drawn was
      // answered ok and silently left out.
      {"set_icon", with(icon, "Icon", R"(,"icon":)" + short_icon), three_bytes,
       "an icon item's icon whose bytes are no whole pixels"},
      {"append",
       with(menu, "Menu",
            R"(,"items":[{"text":"I","icon":{"rgba":[1,2,3,4,5,6,7,8],"width":1,"height":1}}])"),
       two_pixels_for_one, "a new icon item's icon of the wrong size"},
      {"set_icon", with(sub, "Submenu", R"(,"icon":)" + short_icon), three_bytes,
       "a submenu's icon"},
      {"append", with(menu, "Menu", R"(,"items":[{"item":{"About":{"icon":)" + short_icon + "}}}]"),
       three_bytes, "the About item's icon"},
      {"set_icon", with(icon, "Icon", R"(,"icon":)" + short_image.dump()), three_bytes,
       "an image resource that cannot be an icon"},
      {"new", R"({"kind":"Bogus"})",
       "invalid args `kind` for command `new`: unknown variant `Bogus`, expected one of `Menu`, "
       "`MenuItem`, `Predefined`, `Submenu`, `Check`, `Icon`",
       "an unknown kind"},
      {"new", R"({"kind":"Predefined","options":{"text":"T"}})",
       "invalid args `options` for command `new`: missing field `item`",
       "a predefined item needs its item"},
  };
  // Taken before the first case and compared after every one, so a failure names the case that
  // made the change.
  const std::string before = describe(*object(menu)) + describe(*object(item)) +
                             describe(*object(sub)) + describe(*object(icon));
  const auto before_window = window("main").menu();
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.command, c.body).error_text(), c.error) << c.command << " (" << c.why << ")";
    EXPECT_EQ(describe(*object(menu)) + describe(*object(item)) + describe(*object(sub)) +
                  describe(*object(icon)),
              before)
        << c.why;
  }
  EXPECT_EQ(window("main").menu(), before_window) << "the window was not given a new menu";
}

TEST_F(MenuCommandsTest, APopupShowsAtAPositionOrAtTheCursorInAnExistingWindow) {
  const auto menu =
      make("Menu", R"({"items":[{"id":"p","text":"Pop","handler":"__CHANNEL__:3"}]})");
  // A label that matches no window is not an error: both commands answer null, and the checks
  // below show that "main" is untouched.
  EXPECT_EQ(ok("popup", with(menu, "Menu", R"(,"window":"nowhere","at":null)")), base::Json());
  EXPECT_EQ(ok("set_as_window_menu", R"({"rid":)" + menu[0].dump() + R"(,"window":"nowhere"})"),
            base::Json());
  EXPECT_TRUE(window("main").popups().empty());
  EXPECT_FALSE(window("main").menu()) << "a window that does not exist changes nothing";

  // The logical point 10, 20 comes out as the same physical point, which holds at a scale factor
  // of 1.
  ok("popup", with(menu, "Menu", R"(,"at":{"Logical":{"x":10,"y":20}})"));
  ok("popup", with(menu, "Menu", R"(,"window":"other")"));
  ASSERT_EQ(window("main").popups().size(), 1u);
  EXPECT_EQ(window("main").popups()[0].at, (webhost::PhysicalPosition{10, 20}));
  ASSERT_EQ(window("other").popups().size(), 1u);
  EXPECT_FALSE(window("other").popups()[0].at) << "no position: at the cursor";
  // A pick in a popup reaches the page the same way as one in a menu bar, as a script that carries
  // the item's id.
  window("main").popups()[0].menu->entries.at(0).activate();
  ASSERT_EQ(caller->scripts.size(), 1u);
  EXPECT_NE(caller->scripts[0].find(R"(message: "p")"), std::string::npos);
}

TEST_F(MenuCommandsTest, MacOnlyCommandsAnswerNull) {
  // A real menu is passed, so the null is not the result of a bad resource id.
  const auto menu = make("Menu");
  for (const char* command : {"set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp"}) {
    EXPECT_EQ(ok(command, R"({"rid":)" + menu[0].dump() + "}"), base::Json()) << command;
  }
}

TEST_F(MenuCommandsTest, AShownMenuOutlivesItsResourceId) {
  const auto menu =
      make("Menu", R"({"items":[{"id":"k","text":"Keep","handler":"__CHANNEL__:4"}]})");
  ok("set_as_window_menu", R"({"rid":)" + menu[0].dump() + "}");
  // Empties the caller's table, after which the id that worked just above is refused.
  resources.release_webview("main");
  EXPECT_EQ(run("items", with(menu, "Menu")).error_text(),
            "The resource id " + menu[0].dump() + " is invalid.");
  // The item's channel has to keep working too, so the click is expected to send exactly one
  // script.
  window("main").menu()->entries.at(0).activate();
  EXPECT_EQ(caller->scripts.size(), 1u) << "the menu bar still holds the menu and its item";
}

// A submenu that holds the one below it twice, thirty levels deep, would render 2^30 entries:
// the rendering stops at its bound and keeps the menu's order up to there.
TEST(MenuModel, SubmenusSharedAtEveryLevelRenderAtMostTheBound) {
  auto leaf = std::make_shared<MenuItem>();
  leaf->text = "leaf";
  auto level = std::make_shared<MenuItem>();
  level->item_kind = ItemKind::Submenu;
  level->children = {leaf};
  // Each round makes one object that holds the previous one twice. That is only thirty more
  // objects in memory, but the number of paths to the leaf doubles each time: 2, 4, 8 and so on.
  for (int depth = 0; depth < 30; ++depth) {
    auto above = std::make_shared<MenuItem>();
    above->item_kind = ItemKind::Submenu;
    above->children = {level, level};
    level = above;
  }
  MenuItem menu;
  menu.item_kind = ItemKind::Menu;
  menu.children = {level};
  // No click is tested here, so items get an empty function in place of one that reports to a
  // page.
  const auto model = to_model(menu, [](const auto&) { return std::function<void()>(); });

  std::size_t entries = 0;
  // Held in a std::function so that the lambda can call itself by name through the captured
  // reference.
  std::function<void(const std::vector<MenuEntry>&)> count = [&](const auto& list) {
    for (const auto& entry : list) {
      ++entries;
      count(entry.children);
    }
  };
  count(model.entries);
  // Equal, and not merely at most: a rendering that stops before the bound is used up fails as
  // well.
  EXPECT_EQ(entries, kMaxMenuEntries);
  // Depth first: the first path reaches the leaf.
  const MenuEntry* first = &model.entries.at(0);
  while (!first->children.empty()) first = &first->children.front();
  EXPECT_EQ(first->text, "leaf");
}

}  // namespace
}  // namespace commands
