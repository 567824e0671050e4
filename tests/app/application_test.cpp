/*
 * Exercises the plugin list, the context the application is built from, and a whole application on
 * the headless window system, where pages load, fail and end on request. A test that runs the loop
 * builds the application, posts a task to the window system and then calls run(), so the posted
 * expectations execute inside run(). Scripts for a web view are queued rather than evaluated in
 * the asking call, which is why results are read in a further task posted from the first. The last
 * task closes or destroys the windows, as run() returns once none is left, and state shared
 * between tasks lives in the test body, which outlasts run().
 */
#include "app/application.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "app/config.h"
#include "app/icons.h"
#include "bridge/channel.h"
#include "bridge/document_binding.h"
#include "bridge/page_scripts.h"
#include "bridge/script_template.h"
#include "platform/headless/headless_window_system.h"
#include "tests/support/recording_webview.h"

namespace {

// Goes through create_plugin like any other plugin, so a reserved name fails the expectation here.
// The expectation does not stop the test, and value() is then asked of a failed result; pass only
// names that are accepted.
std::unique_ptr<bridge::Plugin> plugin(std::string name, std::string script = {}) {
  bridge::PluginSpec spec(std::move(name));
  spec.initialization_script = std::move(script);
  auto made = bridge::create_plugin(std::move(spec));
  EXPECT_TRUE(made.ok());
  return std::move(made).value();
}

TEST(PluginList, RegisteringANameAgainKeepsOnlyTheLastAtTheEnd) {
  bridge::PluginList plugins;
  plugins.register_plugin(plugin("shell", "first"));
  plugins.register_plugin(plugin("path"));
  plugins.register_plugin(plugin("event"));
  // The list goes from shell, path, event to path, event, shell: the earlier entry is taken out
  // and the new one appended, not swapped into the old position.
  plugins.register_plugin(plugin("shell", "second"));

  EXPECT_EQ(plugins.names(), (std::vector<std::string>{"path", "event", "shell"}));
  // The names alone could not tell which of the two plugins survived, so the script is read as
  // well.
  std::string script;
  plugins.for_each([&](const bridge::Plugin& p) {
    if (p.name() == "shell") script = p.initialization_script();
  });
  EXPECT_EQ(script, "second");
}

TEST(Plugin, ReservedNamesAreRefused) {
  for (std::string name : {"core", "corvane"}) {
    auto made = bridge::create_plugin(bridge::PluginSpec(name));
    ASSERT_FALSE(made.ok()) << name;
    EXPECT_EQ(made.message(), "plugin name `" + name + "` is reserved");
  }
  // The comparison is case-sensitive: "core" is refused while "Core" is an ordinary name.
  EXPECT_TRUE(bridge::create_plugin(bridge::PluginSpec("Core")).ok());
}

// The application takes over the window system, so `windows` is a plain pointer that is usable
// only as long as `application` is kept.
struct HeadlessApp {
  platform::headless::HeadlessWindowSystem* windows = nullptr;
  std::unique_ptr<app::Application> application;
};

// The main window's close button, which a page's close-request listener keeps from closing it.
const webhost::WindowEvent kMainCloseRequest{.kind = webhost::WindowEvent::Kind::CloseRequested,
                                             .label = "main"};

HeadlessApp build_headless(app::Builder builder) {
  auto context = app::build_context();
  EXPECT_TRUE(context.ok()) << (context ? "" : context.message());
  auto windows = std::make_unique<platform::headless::HeadlessWindowSystem>();
  HeadlessApp made;
  // The pointer has to be taken before the move below, after which the local unique_ptr is null.
  made.windows = windows.get();
  auto application =
      app::Application::build(std::move(builder), std::move(context).value(), std::move(windows));
  EXPECT_TRUE(application.ok());
  made.application = std::move(application).value();
  return made;
}

TEST(Context, CarriesThePageApiBundlesCoreThenShell) {
  auto context = app::build_context();
  ASSERT_TRUE(context.ok()) << context.message();
  ASSERT_TRUE(context->config.app.global_page_api);
  const auto& bundles = context->global_scripts;
  // The context carries exactly the bundles the bridge supplies, and the size is asserted next
  // because the lines after it index both elements.
  ASSERT_EQ(bundles, bridge::global_api_bundles());
  ASSERT_EQ(bundles.size(), 2u);
  EXPECT_NE(bundles[0].find("__CORVANE_IIFE__"), std::string::npos);
  EXPECT_NE(bundles[0].find("window.__CORVANE__ = __CORVANE_IIFE__"), std::string::npos);
  EXPECT_NE(bundles[1].find("shell"), std::string::npos);
}

// The builder's ready plugins come first, then the families every application serves, then
// the families registered on the builder.
TEST(Application, BuildMakesTheBuildersPluginsThenTheServedFamiliesThenItsOwn) {
  // Static storage keeps the family alive beyond the builder, which is moved away into the build.
  static const commands::Family extra{"extra", "", {}};
  app::Builder builder;
  builder.register_family(extra);
  builder.register_plugin(plugin("probe"));
  auto made = build_headless(std::move(builder));
  // The family was registered before the plugin, yet "probe" comes first and "extra" last: the
  // position follows from the kind of registration, not from the order of the calls on the
  // builder.
  EXPECT_EQ(
      made.application->plugins().names(),
      (std::vector<std::string>{"probe", "shell", "path", "event", "window", "webview", "app",
                                "resources", "image", "menu", "__CORVANE_CHANNEL__", "extra"}));
  EXPECT_EQ(made.application->invoke_key().size(), 20u);
}

TEST(Application, AFamilyWhoseStateFailsFailsTheBuild) {
  auto context = app::build_context().value();
  // Replaces the shell entry of the built-in configuration. A string under "open" is taken as a
  // pattern to be matched whole, so "(x" is compiled as "^(x$".
  context.config.plugins["shell"] = base::Json{{"open", "(x"}};
  auto application =
      app::Application::build(app::Builder{}, std::move(context),
                              std::make_unique<platform::headless::HeadlessWindowSystem>());
  ASSERT_FALSE(application.ok());
  // The shown form "^(x$" has four characters and its group is still open when they run out, hence
  // offset 4, the end of the text. The message names the shown form and not the "^(?:" form,
  // because the shown one is compiled first; the build hands the text on unchanged.
  EXPECT_EQ(application.message(), "invalid regex ^(x$: missing closing parenthesis at offset 4");
}

TEST(Application, OpensTheMainWindowWhenReadyAndExitsWithZeroWhenItCloses) {
  app::Builder builder;
  int exits = 0;
  bridge::PluginSpec probe("probe");
  // Captures the counter by reference, so the counter is declared ahead of the application that
  // ends up holding the plugin. A count, not a flag, also catches an exit that is announced twice.
  probe.on_exit = [&] { ++exits; };
  builder.register_plugin(bridge::create_plugin(std::move(probe)).value());
  auto made = build_headless(std::move(builder));
  auto& windows = *made.windows;

  bool seen_main = false;
  // Posted before run(), this waits until the loop is running, by which time the main window has
  // been opened. `seen_main` is checked after run() so that a task that never ran, or stopped at
  // the null check, cannot pass unnoticed.
  windows.post([&] {
    auto* main = windows.find("main");
    ASSERT_NE(main, nullptr);
    seen_main = true;
    EXPECT_EQ(main->attributes().title, "Velmora");
    // The default icon is 32 pixels wide and high with four bytes a pixel: 32 * 32 * 4 = 4096.
    EXPECT_EQ(main->icon().rgba.size(), 4096u);
    EXPECT_TRUE(made.application->on_main_thread());
    // Asks for a close as a user would, instead of destroying the window. No page listener holds
    // it back here, so the only window goes and run() returns 0.
    main->request_close();
  });
  EXPECT_EQ(made.application->run(), 0);
  EXPECT_TRUE(seen_main);
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(made.application->on_main_thread());
}

// A web view's scripts and tasks run in the order they were asked for, from any thread;
// scripts asked for one after another reach the web view as one evaluation, and a task with
// nothing to wait for runs at once on the loop's thread.
TEST(Application, AWebviewsScriptsKeepTheirOrderAndABurstIsOneEvaluation) {
  auto made = build_headless(app::Builder{});
  auto& windows = *made.windows;
  auto& application = *made.application;
  std::vector<std::string> order;

  windows.post([&] {
    auto slot = application.bridge().find_slot("main");
    // A reference to the live record, which grows as scripts are evaluated; `before` marks where
    // this test's own scripts begin, after those of the start-up.
    const auto& evaluated = windows.find("main")->webview()->evaluated();
    const std::size_t before = evaluated.size();
    auto note = [&](std::string what) {
      return [&order, what = std::move(what)] { order.push_back(what); };
    };

    ASSERT_TRUE(slot->evaluate_script("first()").ok());
    // Joining at once fixes the order of the requests although one comes from another thread:
    // "second()" is asked for before the next line runs.
    std::thread([&] { ASSERT_TRUE(slot->evaluate_script("second()").ok()); }).join();
    // A script is still waiting, so this task has to queue behind it. It also ends the batch: what
    // is asked for afterwards cannot be joined to the scripts before it.
    slot->after_pending_scripts(note("answer"));
    ASSERT_TRUE(slot->evaluate_script("third()").ok());
    EXPECT_EQ(evaluated.size(), before) << "nothing runs inside the asking call";

    // `before` and `note` are copied because they are locals of the outer task, which has returned
    // when this one runs. `order` belongs to the test body and can stay a reference.
    windows.post([&, before, note] {
      const std::vector<std::string> scripts(
          evaluated.begin() + static_cast<std::ptrdiff_t>(before), evaluated.end());
      ASSERT_EQ(scripts.size(), 2u) << "the first two are joined, the answer splits the third off";
      EXPECT_EQ(scripts[0], bridge::joined_scripts({"first()", "second()"}));
      // The third script stands alone, since joining it to the first two would have run it ahead
      // of the answer.
      EXPECT_EQ(scripts[1], "third()");
      EXPECT_EQ(order, std::vector<std::string>{"answer"});
      // With nothing of the web view waiting, a task on the loop's thread runs at once.
      application.bridge().find_slot("main")->after_pending_scripts(note("at once"));
      EXPECT_EQ(order, (std::vector<std::string>{"answer", "at once"}));
      windows.find("main")->request_close();
    });
  });
  EXPECT_EQ(application.run(), 0);
}

TEST(Application, OnlyACommittedLoadDropsTheDocumentsListenersAndParkedData) {
  using Answer = platform::headless::HeadlessWebview::Answer;
  auto made = build_headless(app::Builder{});
  auto& windows = *made.windows;
  auto& application = *made.application;
  auto& bridge = application.bridge();

  windows.post([&] {
    auto* webview = windows.find("main")->webview();
    const std::string first_address = webview->url();
    // The main web view's document as the event hub knows it.
    support::RecordingWebview document("main");
    // Registers a listener for close requests aimed at the main window, under the label "main".
    // While it exists, on_window_event returns true for such a request, which makes that return
    // value a probe for whether the listener is still there.
    ASSERT_TRUE(bridge.events()
                    .listen(document, std::string(bridge::event_names::kCloseRequested),
                            {bridge::EventTargetKind::Window, "main"}, 1)
                    .ok());
    // Data parked for "main" is fetched by the returned id together with the label; it serves as
    // the second probe of whether the document's belongings were dropped.
    const auto parked = bridge.channel_queue()->park("main", bridge::JsonText{"[1]"});

    // A download link or an answer without content starts a load that never commits.
    webview->load("https://app.velmora.example/report.zip", Answer::NoDocument);
    EXPECT_EQ(webview->url(), first_address);
    EXPECT_TRUE(application.on_window_event(kMainCloseRequest)) << "the page still takes closes";
    EXPECT_TRUE(bridge.channel_queue()->take(parked, "main").has_value());

    // Parked afresh, so that finding nothing after the commit is due to the commit and not to the
    // take above.
    const auto parked_again = bridge.channel_queue()->park("main", bridge::JsonText{"[2]"});
    webview->load("https://app.velmora.example/next", Answer::Document);
    EXPECT_EQ(webview->url(), "https://app.velmora.example/next");
    // False means that no page listener claimed the request, so the window is free to close.
    EXPECT_FALSE(application.on_window_event(kMainCloseRequest))
        << "the old page's listener is gone";
    EXPECT_FALSE(bridge.channel_queue()->take(parked_again, "main").has_value());
    windows.find("main")->request_close();
  });
  EXPECT_EQ(application.run(), 0);
}

// The token the web view's current document was told to adopt last, read from the scripts it
// evaluated.
std::string adopted_token(const std::vector<std::string>& evaluated) {
  const std::string mark = "adoptDocument('";
  // Searches from the newest script back, and within a script from its end, because one evaluation
  // may hold several joined scripts. The first hit is therefore the latest adoption.
  for (auto script = evaluated.rbegin(); script != evaluated.rend(); ++script) {
    const auto at = script->rfind(mark);
    if (at == std::string::npos) continue;
    // The token is what stands between the mark and the next single quote: "adoptDocument('abc')"
    // gives "abc".
    const auto start = at + mark.size();
    return script->substr(start, script->find('\'', start) - start);
  }
  // Empty when no document was adopted; the caller asserts against that before it uses the token.
  return "";
}

// Answers, channel messages and whatever else is made for a document carry its token, and
// once another document has committed they are dropped: queued ones on the loop, later ones at
// once.
TEST(Application, WhatIsMadeForADocumentReachesThatDocumentOnly) {
  using Answer = platform::headless::HeadlessWebview::Answer;
  auto made = build_headless(app::Builder{});
  auto& windows = *made.windows;
  auto& application = *made.application;

  windows.post([&] {
    auto* webview = windows.find("main")->webview();
    auto slot = application.bridge().find_slot("main");
    webview->load("https://app.velmora.example/first", Answer::Document);
    // A handle to this one document, not to whichever document the slot shows later. The rest of
    // the test turns on keeping it across the next load.
    const auto first = slot->current_document();
    ASSERT_TRUE(first->evaluate_script("answer(1)").ok());

    // By this turn of the loop the adoption and answer(1) have been evaluated, so the token can be
    // read from the record.
    windows.post([&, webview, slot, first] {
      const auto& evaluated = webview->evaluated();
      const std::string first_token = adopted_token(evaluated);
      ASSERT_FALSE(first_token.empty());
      // The script does not reach the web view bare: it is wrapped with the token of the document
      // it was made for.
      EXPECT_EQ(evaluated.back(), bridge::document_bound_script(first_token, "answer(1)"));

      const auto channel = bridge::Channel::page(7, first, application.bridge().channel_queue());
      // Accepted, but only queued: the load two lines down replaces the document before the loop
      // gets to evaluate it. This is the case of a script that was valid when asked for and stale
      // when its turn comes.
      ASSERT_TRUE(first->evaluate_script("answer(2)").ok()) << "still the current document";
      const std::size_t before = evaluated.size();
      webview->load("https://app.velmora.example/second", Answer::Document);
      // Here the replacement is already known, so the call itself fails and nothing is queued.
      EXPECT_EQ(first->evaluate_script("answer(3)").message(),
                "the document of the web view main was replaced");
      EXPECT_FALSE(channel->send_json("[1]").ok()) << "a channel of the old document ends";
      // The slot now yields the second document, whose scripts go through as usual; this shows
      // that only the old handle is dead.
      ASSERT_TRUE(slot->current_document()->evaluate_script("answer(4)").ok());

      windows.post([&, webview, before, first_token] {
        const auto& scripts = webview->evaluated();
        const std::string second_token = adopted_token(scripts);
        EXPECT_NE(second_token, first_token);
        const std::vector<std::string> since(scripts.begin() + static_cast<std::ptrdiff_t>(before),
                                             scripts.end());
        // The whole list is compared, not searched, so a leftover answer(2), answer(3) or channel
        // message would show up as an extra element. The adoption must come first, as the script
        // after it is bound to the token it sets.
        EXPECT_EQ(since, (std::vector<std::string>{
                             bridge::adopt_document_script(second_token),
                             bridge::document_bound_script(second_token, "answer(4)")}))
            << "answer(2) was queued for the first document and is dropped";
        windows.find("main")->request_close();
      });
    });
  });
  EXPECT_EQ(application.run(), 0);
}

// The web view reports its document's address at each commit; a call from any other origin is
// refused, however the web process names its sender.
TEST(Application, ACallFromAnotherOriginThanTheCommittedDocumentIsRefused) {
  using Answer = platform::headless::HeadlessWebview::Answer;
  // The order of the cases matters: the first needs a web view without a committed document, and
  // each later one commits its own.
  struct Case {
    const char* document;  // committed before the call; null for none yet
    const char* sender;
    bool refused;
    const char* why;
  };
  const Case cases[] = {
      {nullptr, "http://127.0.0.1:9/page.html", false,
       "before a commit there is nothing to compare"},
      {"https://app.velmora.example/a", "https://app.velmora.example/b", false, "the same origin"},
      {"https://app.velmora.example/a", "http://127.0.0.1:9/a", true, "another origin"},
  };
  auto made = build_headless(app::Builder{});
  auto& windows = *made.windows;
  auto& application = *made.application;
  // Only a fragment of the refusal is looked for, so the test does not depend on the rest of its
  // wording.
  const std::string refusal = "does not match the web view's document";

  // One case after another: each call's answers are handed over before the next case starts.
  std::function<void(std::size_t)> run_case = [&](std::size_t at) {
    // Past the last case the window is closed, which lets run() return.
    if (at == std::size(cases)) {
      windows.find("main")->request_close();
      return;
    }
    const Case& c = cases[at];
    auto* webview = windows.find("main")->webview();
    if (c.document) webview->load(c.document, Answer::Document);
    // A call as a page would post it, with the ids of its two callbacks and the application's real
    // invoke key. With the key right, the sender's origin is what differs between the cases.
    const std::string message = R"({"cmd":"plugin:window|title","callback":1,"error":2,)"
                                R"("payload":{},"__CORVANE_INVOKE_KEY__":")" +
                                application.invoke_key() + "\"}";
    const std::size_t before = webview->evaluated().size();
    // Calls the hook directly with a chosen sender, which need not agree with the document loaded
    // above; the third case relies on that.
    webview->spec().hooks.post_message(message, c.sender);
    // `at` and `before` are copied since this call of run_case returns before the task runs.
    // `run_case` itself is a variable of the test body, so the reference to it stays good.
    windows.post([&, webview, before, at] {
      std::string answers;
      // Joins everything evaluated since the call, because the answer may share the range with an
      // adoption script and its position is not fixed.
      for (auto each = before; each < webview->evaluated().size(); ++each) {
        answers += webview->evaluated()[each];
      }
      EXPECT_EQ(answers.find(refusal) != std::string::npos, cases[at].refused) << cases[at].why;
      // The next case starts only from here, so its scripts cannot fall into the range just read.
      run_case(at + 1);
    });
  };
  windows.post([&] { run_case(0); });
  EXPECT_EQ(application.run(), 0);
}

// The web process under the page ends: the document goes with everything kept for it, and the
// page loads again, until its process keeps ending.
TEST(Application, APageWhoseProcessEndsLoadsAgainUntilItKeepsEnding) {
  auto made = build_headless(app::Builder{});
  auto& windows = *made.windows;
  auto& application = *made.application;
  auto& bridge = application.bridge();

  windows.post([&] {
    auto* webview = windows.find("main")->webview();
    const std::string address = webview->url();
    auto slot = bridge.find_slot("main");
    // The listener is tied to the current document through the slot, so its disappearance below
    // shows that the document's state was dropped.
    ASSERT_TRUE(bridge.events()
                    .listen(*slot->current_document(),
                            std::string(bridge::event_names::kCloseRequested),
                            {bridge::EventTargetKind::Window, "main"}, 1)
                    .ok());
    // Kept from before the crash to show that the old handle stays dead even though the same
    // address is loaded again.
    const auto before = slot->current_document();

    webview->end_web_process(webhost::WebProcessEnd::Crashed);
    EXPECT_FALSE(application.on_window_event(kMainCloseRequest)) << "its listener went with it";
    EXPECT_FALSE(before->evaluate_script("late()").ok());
    EXPECT_EQ(webview->url(), address) << "loaded again";
    // The slot's address must be set again by the reload, since later calls are checked against
    // its origin.
    EXPECT_EQ(slot->document_address()->href(), base::parse_url(address)->href());

    // The second end still leads to a reload: no replacement page is shown yet.
    webview->end_web_process(webhost::WebProcessEnd::Crashed);
    EXPECT_TRUE(webview->shown_page().empty());
    webview->end_web_process(webhost::WebProcessEnd::Crashed);
    // With the third end the page is given up and a built-in notice takes its place. The address
    // becomes "about:blank", so the failing page is no longer what the web view holds.
    EXPECT_EQ(webview->shown_page(), webhost::web_process_end_page(webhost::WebProcessEnd::Crashed))
        << "the third end within the window stops the reloading";
    EXPECT_EQ(webview->url(), "about:blank");
    windows.find("main")->request_close();
  });
  EXPECT_EQ(application.run(), 0);
}

TEST(Application, TellsThePluginsWhenADocumentEndsByNavigationOrClosing) {
  using Answer = platform::headless::HeadlessWebview::Answer;
  std::vector<std::string> ended;
  bridge::PluginSpec probe("probe");
  // Records labels and not just a count, so that an end reported for the wrong web view is noticed
  // too.
  probe.on_document_ended = [&](const std::string& label) { ended.push_back(label); };
  app::Builder builder;
  builder.register_plugin(bridge::create_plugin(std::move(probe)).value());
  auto made = build_headless(std::move(builder));
  auto& windows = *made.windows;
  windows.post([&] {
    auto* webview = windows.find("main")->webview();
    ended.clear();  // the first document's own commit
    webview->load("https://app.velmora.example/report.zip", Answer::NoDocument);
    EXPECT_TRUE(ended.empty()) << "a load that never commits keeps the document";
    webview->load("https://app.velmora.example/next", Answer::Document);
    EXPECT_EQ(ended, std::vector<std::string>{"main"}) << "a committed load replaced it";
    windows.find("main")->request_close();
  });
  EXPECT_EQ(made.application->run(), 0);
  // Two entries since the clear: one from the committed load and one from closing the window. The
  // load without a document added none.
  EXPECT_EQ(ended, (std::vector<std::string>{"main", "main"})) << "closing the web view ends it";
}

TEST(Application, WindowsAndWebviewsThePageOpensAreWiredLikeItsOwnAndTheLastOneEndsTheLoop) {
  auto made = build_headless(app::Builder{});
  auto& windows = *made.windows;
  auto& application = *made.application;

  windows.post([&] {
    webhost::WindowAttributes second;
    second.label = "second";
    second.url = {webhost::WindowUrl::Kind::App, "second.html"};
    ASSERT_TRUE(application.open_window(second, true).ok());
    // "panel" is a web view placed inside the window "second" next to that window's own, and is
    // not a window itself.
    webhost::WindowAttributes panel;
    panel.label = "panel";
    const webhost::WebviewBounds bounds{{10, 20}, {300, 200}};
    ASSERT_TRUE(application.open_webview("second", panel, bounds).ok());
    webhost::WindowAttributes bare;
    bare.label = "bare";
    // The false asks for a window without a web view, which is why `webviews()` is expected to be
    // empty for "bare".
    ASSERT_TRUE(application.open_window(bare, false).ok());

    const auto& main_spec = windows.find("main")->webview()->spec();
    ASSERT_EQ(windows.find("second")->webviews().size(), 2u);
    // The main web view serves as the yardstick: equal numbers of scripts and schemes, and a
    // message hook, show that web views opened at run time went through the same set-up.
    for (const auto& webview : windows.find("second")->webviews()) {
      const auto& spec = webview->spec();
      EXPECT_EQ(spec.scripts.size(), main_spec.scripts.size()) << spec.label;
      EXPECT_EQ(spec.schemes.size(), main_spec.schemes.size()) << spec.label;
      EXPECT_TRUE(spec.hooks.post_message) << spec.label;
    }
    // Index 1 is "panel", because the window's own web view was there first.
    EXPECT_EQ(windows.find("second")->webviews()[1]->state().position, bounds.position);
    EXPECT_TRUE(windows.find("bare")->webviews().empty());
    const auto& registry = application.registry();
    EXPECT_EQ(registry.window_labels(), (std::vector<std::string>{"bare", "main", "second"}));
    EXPECT_EQ(*registry.window_of("panel"), "second");
    // Tells a web view that came with its window from one added later, even when both are in the
    // same window.
    EXPECT_TRUE(registry.made_with_window("second"));
    EXPECT_FALSE(registry.made_with_window("panel"));
    EXPECT_EQ(application.open_webview("nowhere", panel, bounds).message(), "window not found");

    // Moved to another window, the web view keeps its page and calls from there.
    ASSERT_TRUE(application.move_webview("panel", "main").ok());
    ASSERT_EQ(windows.find("main")->webviews().size(), 2u);
    EXPECT_EQ(windows.find("main")->webviews()[1]->label(), "panel");
    EXPECT_EQ(windows.find("second")->webviews().size(), 1u);
    EXPECT_EQ(*registry.window_of("panel"), "main");
    // The slot has to follow the move as well as the registry, or calls from "panel" would still
    // count as coming from "second".
    EXPECT_EQ(application.bridge().find_slot("panel")->window_label(), "main");

    // The loop goes on until the third of these windows is gone; closing "main" alone would not
    // end it.
    for (const char* label : {"main", "second", "bare"}) windows.find(label)->destroy();
  });
  EXPECT_EQ(application.run(), 0);
  EXPECT_TRUE(windows.windows().empty());
}

// A window whose web view cannot be made is taken away again; the page that asked for it
// learns of nothing: neither its creation nor its end is announced.
TEST(Application, AFailedWindowWithAWebviewAnnouncesNothing) {
  auto made = build_headless(app::Builder{});
  auto& windows = *made.windows;
  auto& application = *made.application;
  // The events the main page's listeners were handed that name `label`.
  const auto told_about = [&](const std::string& label) {
    std::size_t count = 0;
    for (const auto& script : windows.find("main")->webview()->evaluated()) {
      // The label is looked for with its quotes, so only a whole JSON string counts and not a
      // longer name containing it. The search resumes one character on, which counts several
      // mentions within one joined script.
      for (auto at = script.find('"' + label + '"'); at != std::string::npos;
           at = script.find('"' + label + '"', at + 1)) {
        ++count;
      }
    }
    return count;
  };

  windows.post([&] {
    auto slot = application.bridge().find_slot("main");
    for (auto name : {bridge::event_names::kWindowCreated, bridge::event_names::kWebviewCreated,
                      bridge::event_names::kDestroyed}) {
      // Listening is set up before either window is opened. The empty target does not name a
      // window, since the windows concerned do not exist yet.
      ASSERT_TRUE(application.bridge().events().listen(*slot, std::string(name), {}, 1).ok());
    }
    webhost::WindowAttributes refused;
    refused.label = "refused";
    refused.url = {webhost::WindowUrl::Kind::CustomProtocol, "data:text/html,<p>"};
    EXPECT_FALSE(application.open_window(refused, true).ok());
    EXPECT_EQ(windows.find("refused"), nullptr);
    EXPECT_EQ(application.registry().find_window("refused"), nullptr);
    webhost::WindowAttributes second;
    second.label = "second";
    // The counter-check: without a window that does succeed, a count of zero for "refused" could
    // just as well mean that the listeners hear nothing.
    ASSERT_TRUE(application.open_window(second, true).ok());

    // Events reach the page as scripts, which are evaluated only on a later turn of the loop, so
    // the counts are taken here.
    windows.post([&] {
      EXPECT_EQ(told_about("refused"), 0u) << "neither its creation nor its end";
      // Two, and not three, because "second" is destroyed only on the next line and its end has
      // not been announced yet.
      EXPECT_EQ(told_about("second"), 2u) << "window-created and webview-created";
      for (const char* label : {"main", "second"}) windows.find(label)->destroy();
    });
  });
  EXPECT_EQ(application.run(), 0);
}

// The page closes a web view by label, which leaves the table at once and ends later, and
// opens a new web view under the same label before that: the old one's end must leave the
// new one, its slot and its resources alone.
TEST(Application, AnEndingWebviewLeavesANewerOneWithItsLabelAlone) {
  auto made = build_headless(app::Builder{});
  auto& windows = *made.windows;
  auto& application = *made.application;
  webhost::WindowAttributes panel;
  panel.label = "panel";
  const webhost::WebviewBounds bounds{{10, 20}, {300, 200}};

  windows.post([&] {
    ASSERT_TRUE(application.open_webview("main", panel, bounds).ok());
    // Kept only to compare identities with the newer one; it must not be dereferenced later, as
    // the web view behind it ends while the test runs.
    const webhost::Webview* older = application.registry().find_webview("panel");
    bool routed = false;
    application.plugins().for_each([&](const bridge::Plugin& plugin) {
      if (plugin.name() != "webview") return;
      // Closes through the plugin's command, the way a page would, with the main web view as the
      // caller. The answer is of no interest, so the resolver discards it.
      bridge::Invocation close{"webview_close",
                               base::Json::parse(R"({"label":"panel"})"),
                               {},
                               {},
                               application.bridge().find_slot("main"),
                               bridge::Resolver([](const bridge::CallResult&) {})};
      routed = plugin.handle(close);
    });
    ASSERT_TRUE(routed);
    // Succeeds only because the close has already freed the label, although the older web view
    // itself has not ended.
    ASSERT_TRUE(application.open_webview("main", panel, bounds).ok());
    const webhost::Webview* newer = application.registry().find_webview("panel");
    ASSERT_NE(newer, older);

    // The close handed over above runs first, then this.
    windows.post([&, newer] {
      // Everything is read before the window is destroyed, as that ends its web views and would
      // change each of these values. The checks afterwards use copies, and `registered` is only
      // compared, never followed.
      const std::size_t held = windows.find("main")->webviews().size();
      const webhost::Webview* registered = application.registry().find_webview("panel");
      auto slot = application.bridge().find_slot("panel");
      const bool attached = slot && slot->evaluate_script("still()").ok();
      windows.find("main")->destroy();
      // Two are left: the main window's own web view and the newer panel. Three would mean that
      // the older one is still there.
      EXPECT_EQ(held, 2u) << "the older panel has ended";
      EXPECT_EQ(registered, newer);
      EXPECT_TRUE(attached) << "the newer panel's slot is still attached";
    });
  });
  EXPECT_EQ(application.run(), 0);
}

TEST(Context, CarriesPackageInformationShellSettingsAndTheDefaultIcon) {
  auto context = app::build_context();
  ASSERT_TRUE(context.ok()) << context.message();
  const auto& package = context->package;
  EXPECT_EQ(package.name, "Velmora");
  EXPECT_EQ(package.version.to_string(), "0.1.0");
  EXPECT_EQ(package.authors, "Velmora");
  EXPECT_EQ(package.description, "Velmora Desktop App");
  EXPECT_EQ(package.package_name, "velmora");

  const auto& config = context->config;
  EXPECT_EQ(config.identity.identifier, "com.velmora.desktop");
  ASSERT_NE(config.plugin_settings("shell"), nullptr);
  EXPECT_EQ(*config.plugin_settings("shell"), base::Json::parse(R"({"open":true})"));
  // A plugin without an entry in the settings gives null, not an empty object, so callers can tell
  // the two apart.
  EXPECT_EQ(config.plugin_settings("fs"), nullptr);
  EXPECT_EQ(config.build.front_end.href(), "https://app.velmora.example/desktop");
  EXPECT_EQ(config.build.development_server.href(), "http://127.0.0.1:3001/desktop");
  ASSERT_EQ(config.app.windows.size(), 1u);
  // Equal to a default-made table: the built-in configuration grants nothing.
  EXPECT_TRUE(context->grants == bridge::GrantTable{});
  EXPECT_EQ(context->default_icon.width, 32u);
  EXPECT_EQ(context->default_icon.rgba.size(), 4096u);
  EXPECT_EQ(config.bundle.icons.size(), 5u);
  // Each icon the configuration names must resolve to contents that are built in; an empty result
  // marks a name without a file.
  for (const auto& icon : config.bundle.icons) {
    EXPECT_FALSE(app::icon_file(icon).empty()) << icon;
  }
}

}  // namespace
