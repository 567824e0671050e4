// The shell family's plugin as the bridge routes to it: its state from the plugin settings,
// the open command from argument reading to the system's opener on the task pool, and the
// children of the process commands, which belong to the web view that started them.

#include "shell/shell_family.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/open/link_interception.h"
#include "shell/open/open_command.h"
#include "tests/commands/command_fixture.h"
#include "tests/shell/test_child.h"
#include "tests/shell/threaded_webview.h"

namespace shell {
namespace {

// An opener that notes each request and the thread it ran on, and fails when told to.
class RecordingOpener final : public webhost::AddressOpener {
 public:
  base::Status open(const webhost::OpenRequest& request) override {
    // The opener runs on a pool thread while the test reads from its own, so both lists change
    // under one lock and entry i of each belongs to the same call.
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    threads_.push_back(std::this_thread::get_id());
    // The request is noted before the failure is returned, so a failing call still shows up in
    // requests() and threads().
    if (failure) return base::fail(*failure);
    return {};
  }
  std::vector<webhost::OpenRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::vector<std::thread::id> threads() const {
    std::lock_guard lock(mutex_);
    return threads_;
  }

  // open() reads this under the lock but a test sets it without one, so set it before the call
  // that should fail.
  std::optional<std::string> failure;

 private:
  mutable std::mutex mutex_;
  std::vector<webhost::OpenRequest> requests_;
  std::vector<std::thread::id> threads_;
};

// Each test builds a plugin with plugin_with(), sends it calls through open(), and then looks at
// what reached the recording opener. GoogleTest makes a new fixture for each test, so the opener's
// lists start empty.
class ShellPluginTest : public commands::CommandTest {
 protected:
  // The plugin made with the plugin entry `settings` (JSON text, null for none).
  std::unique_ptr<bridge::Plugin> plugin_with(const char* settings,
                                              std::shared_ptr<webhost::AddressOpener> with) {
    auto made = make(settings, std::move(with));
    // An EXPECT is used because the ASSERT macros return nothing from the enclosing function and
    // cannot stand in one that returns a value.
    EXPECT_TRUE(made.ok()) << (made ? "" : made.message());
    return std::move(made).value();
  }

  base::Result<std::unique_ptr<bridge::Plugin>> make(const char* settings,
                                                     std::shared_ptr<webhost::AddressOpener> with) {
    services.opener = std::move(with);
    const base::Json entry = settings != nullptr ? base::Json::parse(settings) : base::Json();
    // Without settings a null pointer is passed, not a pointer to a JSON null, so the plugin sees
    // no entry at all. The entry is a local and lives only until make() returns.
    return commands::make_plugin(shell_family(), services, settings != nullptr ? &entry : nullptr);
  }

  // The answer to "open" with `body`, waiting for it: "null", "error: TEXT" or
  // "(not handled)".
  std::string open(const bridge::Plugin& plugin, const char* body) {
    // The resolver's lambda shares ownership of the promise, so an answer that comes after the
    // wait below has given up still finds it alive.
    auto answered = std::make_shared<std::promise<bridge::CallResult>>();
    auto result = answered->get_future();
    bridge::Invocation invocation{"open",
                                  base::Json::parse(body),
                                  {},
                                  {},
                                  caller,
                                  bridge::Resolver([answered](bridge::CallResult r) { answered->set_value(std::move(r)); })};
    if (!plugin.handle(invocation)) return "(not handled)";
    // The wait is bounded so that a lost answer fails the comparison in the test and does not hang
    // the whole run.
    if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      return "(no answer)";
    }
    const bridge::CallResult answer = result.get();
    if (const auto* json = std::get_if<bridge::JsonText>(&answer)) return json->text;
    // What is not JSON text must be a Failure with a string value; std::get throws on any other
    // alternative.
    const auto& failure = std::get<bridge::Failure>(answer);
    return "error: " + failure.value.get<std::string>();
  }

  std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
};

// The pattern wants at least one word character after the scheme and then at least one more
// character. "mailto:ab" passes, with \w+ taking "a" and .+ taking "b", while "mailto:a" leaves
// nothing for .+ and is refused.
constexpr const char* kRefusedByDefault =
    "error: Scoped command argument at position 0 was found, but failed regex validation "
    R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";
// A start anchor after literal text can never hold, so this pattern matches no address. It appears
// in the message without the ^ and $ that surround a custom pattern.
constexpr const char* kRefusedSwitchedOff =
    "error: Scoped command argument at position 0 was found, but failed regex validation "
    "corvane^";

TEST_F(ShellPluginTest, OpenAnswersAndHandsTheSystemWhatPassed) {
  struct Case {
    const char* body;
    const char* answer;
    // Compared only for cases answered "null". There, nullopt means that the request must name no
    // program; in refused cases it is just a filler.
    std::optional<std::string> program;  // launched, when the system is asked
    const char* why;
  };
  const Case cases[] = {
      {R"({"path": "https://velmora.example/a?b=c"})", "null", std::nullopt, "the default handler"},
      {R"({"path": "mailto:ab", "with": null})", "null", std::nullopt, "null is no program"},
      {R"({"path": "https://velmora.example/", "with": "FireFox"})", "null", "firefox",
       "names are compared in lower case"},
      {R"({"path": "https://velmora.example/", "with": "chrome"})", "null", "google-chrome",
       "chrome launches google-chrome"},
      {R"({"path": "https://velmora.example/", "with": "Google Chrome"})", "null", "google-chrome",
       "and so does google chrome"},
      {R"({"path": "https://velmora.example/", "with": "xdg-open"})", "null", "xdg-open",
       "the desktop's opener"},
      {R"({"path": "https://velmora.example/", "with": "google-chrome"})",
       "error: invalid args `with` for command `open`: unknown program google-chrome", std::nullopt,
       "a launched name is not an accepted one"},
      {R"({"path": "https://velmora.example/", "with": "Edge"})",
       "error: invalid args `with` for command `open`: unknown program Edge", std::nullopt,
       "the refusal quotes the name as sent"},
      {R"({"path": "ftp://a", "with": "Edge"})",
       "error: invalid args `with` for command `open`: unknown program Edge", std::nullopt,
       "the program is checked before the address"},
      {R"({"path": "https://velmora.example/", "with": 1})",
       "error: invalid args `with` for command `open`: invalid type: integer `1`, expected a "
       "string",
       std::nullopt, "with is a string or null"},
      {R"({"with": "firefox"})",
       "error: invalid args `path` for command `open`: command open missing required key path",
       std::nullopt, "path is required"},
      {R"({"path": ["https://velmora.example/"]})",
       "error: invalid args `path` for command `open`: invalid type: sequence, expected a string",
       std::nullopt, "path is a string"},
      {R"({"path": "mailto:a"})", kRefusedByDefault, std::nullopt, "the validator refuses"},
      {R"({"path": "HTTPS://velmora.example/"})", kRefusedByDefault, std::nullopt,
       "case-sensitive"},
      {R"({"path": "https://velmora.example/\u0000x"})",
       "error: Scoped shell IO error: the address contains a NUL character", std::nullopt,
       "no system call carries a NUL, so nothing shortened is opened"},
  };
  auto plugin = plugin_with(R"({"open": true})", opener);
  for (const auto& c : cases) {
    // One opener serves the whole table, so each case is judged by how much the list grows and not
    // by its total length.
    const size_t before = opener->requests().size();
    EXPECT_EQ(open(*plugin, c.body), c.answer) << c.body << ": " << c.why;
    const auto requests = opener->requests();
    // Any expected answer other than "null" is a refusal, for which the list must not have grown
    // and there is no request to compare.
    if (std::string(c.answer) != "null") {
      EXPECT_EQ(requests.size(), before) << c.body << ": a refused call opens nothing";
      continue;
    }
    // This has to stop the test on a mismatch, since back() on an empty list is undefined.
    ASSERT_EQ(requests.size(), before + 1) << c.body;
    const base::Json body = base::Json::parse(c.body);
    // The expected address is read from the body itself, so it must reach the opener exactly as it
    // was sent.
    EXPECT_EQ(requests.back().address, body["path"].get<std::string>()) << c.body;
    EXPECT_EQ(requests.back().program, c.program) << c.body << ": " << c.why;
  }
}

TEST_F(ShellPluginTest, OpenRunsOnTheTaskPoolAndReportsTheSystemsRefusal) {
  auto plugin = plugin_with(nullptr, opener);
  opener->failure = "No application is registered as handling this file";
  EXPECT_EQ(open(*plugin, R"({"path": "tel:12"})"),
            "error: Scoped shell IO error: No application is registered as handling this file");
  // The failed call was recorded too, so exactly one thread id is expected; the assertion also
  // guards front() below.
  ASSERT_EQ(opener->threads().size(), 1u);
  // open() blocks the test's thread until the answer comes, so a different id here shows that the
  // opener was called from elsewhere.
  EXPECT_NE(opener->threads().front(), std::this_thread::get_id());
}

TEST_F(ShellPluginTest, SwitchedOffOpenRefusesEverythingAndWarns) {
  auto plugin = plugin_with(R"({"open": false})", opener);
  // Both addresses would pass the default pattern, so their refusal can come only from the
  // setting.
  for (const char* body : {R"({"path": "https://velmora.example/"})", R"({"path": "mailto:ab"})"}) {
    // The capture restarts for each address, so every refused call must print the warning once; a
    // warning given only the first time would fail on the second address.
    testing::internal::CaptureStderr();
    EXPECT_EQ(open(*plugin, body), kRefusedSwitchedOff) << body;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(kOpenDisabledWarning) + "\n");
  }
  EXPECT_TRUE(opener->requests().empty());
}

TEST_F(ShellPluginTest, ACustomPatternDecidesAlone) {
  // The pattern is given without anchors, and the refusal below shows it wrapped in ^ and $, so it
  // has to match the whole address.
  auto plugin = plugin_with(R"({"open": "file:///srv/shared/.*"})", opener);
  EXPECT_EQ(open(*plugin, R"({"path": "file:///srv/shared/report.pdf"})"), "null");
  EXPECT_EQ(open(*plugin, R"({"path": "https://velmora.example/"})"),
            "error: Scoped command argument at position 0 was found, but failed regex "
            "validation ^file:///srv/shared/.*$");
  // Only the file address got through. The https one, which the default pattern would accept, was
  // stopped before the opener.
  EXPECT_EQ(opener->requests().size(), 1u);
}

TEST_F(ShellPluginTest, WithoutASystemOpenerOpeningFailsAsAnIoError) {
  // A missing opener does not prevent the plugin from being made; it shows only when an address is
  // to be opened.
  auto plugin = plugin_with(nullptr, nullptr);
  EXPECT_EQ(open(*plugin, R"({"path": "https://velmora.example/"})"),
            "error: Scoped shell IO error: this system offers no way to open addresses");
}

TEST_F(ShellPluginTest, SettingsThatDoNotReadOrCompileAreRefused) {
  struct Case {
    const char* settings;
    const char* message;
  };
  const Case cases[] = {
      {R"({"open": "(https://"})",
       "invalid regex ^(https://$: missing closing parenthesis at offset 11"},
      {R"({"open": 0})",
       "plugins > shell > open: invalid type: integer `0`, expected a boolean or a validation "
       "regex string"},
  };
  for (const auto& c : cases) {
    // make() is called directly because plugin_with() expects success and takes the value out of
    // the result.
    auto made = make(c.settings, opener);
    ASSERT_FALSE(made.ok()) << c.settings;
    EXPECT_EQ(made.message(), c.message);
  }
}

TEST_F(ShellPluginTest, ThePluginIsShellWithTheLinkInterceptionAndKnowsOnlyItsCommands) {
  auto plugin = plugin_with(nullptr, opener);
  EXPECT_EQ(plugin->name(), "shell");
  EXPECT_EQ(plugin->initialization_script(), link_interception_script());
  bridge::Invocation unknown{"open_url", base::Json::object(),
                             {},         {},
                             caller,     bridge::Resolver([](const bridge::CallResult&) {})};
  // An unknown command is declined through the return value, so the resolver above has nothing to
  // do.
  EXPECT_FALSE(plugin->handle(unknown));
}

// Runs process commands of the shell plugin with a grant that allows the test child program
// ("child") with any arguments.
class ProcessCommandsTest : public ShellPluginTest {
 protected:
  using Webview = process::test_support::ThreadedWebview;

  // The answer to `command` with `body` from `from`, waiting for it: the JSON text, or
  // "error: TEXT".
  std::string run(const std::string& command, base::Json body, std::shared_ptr<Webview> from) {
    auto answered = std::make_shared<std::promise<bridge::CallResult>>();
    auto result = answered->get_future();
    bridge::Invocation invocation{
        command,
        std::move(body),
        {},
        {},
        std::move(from),
        bridge::Resolver([answered](bridge::CallResult r) { answered->set_value(std::move(r)); }),
        bridge::CallScopes{{&grant_}, nullptr}};
    // The invocation carries a pointer to grant_ and not a copy, so the grant must outlive the
    // call; as a fixture member it does.
    if (!plugin_->handle(invocation)) return "(not handled)";
    if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      return "(no answer)";
    }
    const bridge::CallResult answer = result.get();
    if (const auto* json = std::get_if<bridge::JsonText>(&answer)) return json->text;
    return "error: " + std::get<bridge::Failure>(answer).value.get<std::string>();
  }

  // The process id of a child running `steps`, started by `from`.
  std::uint32_t spawn(std::vector<std::string> steps, std::shared_ptr<Webview> from) {
    const std::string answer = run(
        "spawn", {{"program", "child"}, {"args", std::move(steps)}, {"onEvent", "__CHANNEL__:1"}},
        std::move(from));
    // On success the answer is the bare process id. For an "error: ..." text std::stoul throws, so
    // a failed spawn ends the test and never yields a made-up id.
    return static_cast<std::uint32_t>(std::stoul(answer));
  }

  // Declared before plugin_, so it is destroyed after it, and pointers to it handed out in calls
  // stay valid for as long as the plugin exists.
  bridge::ScopeValues grant_{
      {base::Json{
          {"name", "child"}, {"cmd", process::test_support::test_child_path()}, {"args", true}}},
      {}};
  std::unique_ptr<bridge::Plugin> plugin_ = plugin_with(nullptr, opener);
  // The label matters: notify_document_ended("main") picks the children to end by this name.
  std::shared_ptr<Webview> main_ = std::make_shared<Webview>("main");
  std::shared_ptr<Webview> other_ = std::make_shared<Webview>("other");
};

TEST_F(ProcessCommandsTest, AWebViewCanNeitherWriteToNorKillAnotherWebViewsChild) {
  // The echo step copies its input to its output, so anything that reaches the child's input
  // becomes visible as an event.
  const std::uint32_t pid = spawn({"echo"}, main_);
  const struct {
    const char* command;
    base::Json body;
    const char* why;
  } cases[] = {
      {"stdin_write",
       {{"pid", pid}, {"buffer", "from other\n"}},
       "answered as for an unknown id, and nothing is written"},
      {"kill", {{"pid", pid}}, "answered as for an unknown id, and the child runs on"},
  };
  // "null" is also the answer to a successful call, so these checks alone do not show that nothing
  // happened; the output examined below does.
  for (const auto& c : cases) EXPECT_EQ(run(c.command, c.body, other_), "null") << c.why;
  // Input written after the other web view's calls comes back first; the child is then alive.
  EXPECT_EQ(run("stdin_write", {{"pid", pid}, {"buffer", "from main\n"}}, main_), "null");
  // The echoed text must arrive before the kill is sent, or the child could end without having
  // printed it.
  main_->wait_for("from main");
  EXPECT_EQ(run("kill", {{"pid", pid}}, main_), "null");
  const auto seen = process::test_support::messages(main_->wait_for("end: true"));
  ASSERT_FALSE(seen.empty());
  // A pipe keeps its order, so "from other" would have been echoed ahead of this text had it been
  // written.
  EXPECT_EQ(seen.front(), R"({"event":"Stdout","payload":"from main\n"})");
  EXPECT_NE(seen.back().find("Terminated"), std::string::npos);
}

TEST_F(ProcessCommandsTest, AnEndedDocumentEndsItsChildrenAndTheApplicationsEndEndsTheRest) {
  const auto shows = [](const std::vector<std::string>& scripts, const std::string& text) {
    return std::any_of(scripts.begin(), scripts.end(), [&](const std::string& script) {
      return script.find(text) != std::string::npos;
    });
  };
  // The wait step never finishes by itself, so the end seen below must come from the notification.
  spawn({"wait"}, main_);
  const std::uint32_t theirs = spawn({"echo"}, other_);
  plugin_->notify_document_ended("main");
  EXPECT_TRUE(shows(main_->wait_for("end: true"), "end: true"))
      << "the main web view's child ended and its channel closed";
  // Sent only after the main web view's child is known to have ended, so that the other child is
  // tested once the notification has taken effect.
  EXPECT_EQ(run("stdin_write", {{"pid", theirs}, {"buffer", "still here\n"}}, other_), "null");
  EXPECT_TRUE(shows(other_->wait_for("still here"), "still here"))
      << "the other web view's child runs on";
  // Nothing in the test closes the echo child's input or kills it, so without this call it would
  // go on running.
  plugin_->notify_exit();
  EXPECT_TRUE(shows(other_->wait_for("end: true"), "end: true"))
      << "the application's end ended the other web view's child";
}

}  // namespace
}  // namespace shell
