/*
 * Runs the event commands through their plugin and checks the scripts they cause in a recording
 * web view. `listen` registers a handler and answers with a listener id, `emit` and `emit_to`
 * evaluate a dispatch script naming the ids to call, and `unlisten` removes a listener by event
 * and id. The hub is shared by all the calls of a test, so ids and registrations carry over from
 * one call to the next. A web view must be attached to the hub before events can reach it.
 */
#include "commands/event/event_commands.h"

#include <gtest/gtest.h>

#include "tests/commands/command_fixture.h"

namespace commands {
namespace {

using bridge::Bytes;
using bridge::dispatch_script;
using bridge::EventTargetKind;
using bridge::listen_script;

class EventCommandsTest : public CommandTest {
 protected:
  Answer run(const std::string& command, const char* body) {
    return call(*plugin, command, base::Json::parse(body));
  }

  std::unique_ptr<bridge::Plugin> plugin = make_plugin(event_family(), services);
};

TEST_F(EventCommandsTest, ListenEmitAndUnlistenThroughCommands) {
  hub.attach_webview(caller);
  EXPECT_EQ(plugin->name(), "event");
  EXPECT_FALSE(plugin->initialization_script().empty());

  auto listened = run("listen", R"({"event":"e","target":{"kind":"Any"},"handler":42})");
  ASSERT_TRUE(listened.handled);
  EXPECT_EQ(listened.ok_text(), "0");
  ASSERT_EQ(caller->scripts.size(), 1u);
  // The last two arguments are the new listener id, 0 for the first one, and 42, the handler
  // number the page sent.
  EXPECT_EQ(caller->scripts[0], listen_script("e", {EventTargetKind::Any, ""}, 0, 42));

  EXPECT_EQ(run("emit", R"({"event":"e"})").ok_text(), "null");
  // A missing payload is dispatched as JSON `null`, the same as an explicit one.
  EXPECT_EQ(caller->scripts.back(), dispatch_script("e", "null", std::vector<std::uint32_t>{0}));

  EXPECT_EQ(run("emit_to", R"({"target":{"kind":"App"},"event":"e","payload":[1]})").ok_text(),
            "null");
  // The listener asked for `Any`, so an event aimed at `App` reaches it too.
  EXPECT_EQ(caller->scripts.back(), dispatch_script("e", "[1]", std::vector<std::uint32_t>{0}));

  EXPECT_EQ(run("unlisten", R"({"event":"e","eventId":0})").ok_text(), "null");
  // The count is taken after `unlisten` and before the next `emit`, so equality below shows that
  // the emit still succeeds but evaluates nothing.
  const auto delivered = caller->scripts.size();
  EXPECT_EQ(run("emit", R"({"event":"e","payload":null})").ok_text(), "null");
  EXPECT_EQ(caller->scripts.size(), delivered);

  EXPECT_FALSE(run("emitTo", "{}").handled);
}

TEST_F(EventCommandsTest, ArgumentErrorsNameTheKeyAndCommand) {
  struct Case {
    const char* command;
    const char* body;
    const char* error;
  };
  // No case attaches the web view or gets past its arguments, so each answer comes from reading
  // the rows. The wrapped part differs by cause: a missing key names the command again, while a
  // bad value carries the decoder's own text.
  const std::vector<Case> cases = {
      {"listen", R"({"event":"a.b","target":{"kind":"Any"},"handler":1})",
       "invalid args `event` for command `listen`: Event name must include only alphanumeric "
       "characters, `-`, `/`, `:` and `_`."},
      {"listen", R"({"event":5,"target":{"kind":"Any"},"handler":1})",
       "invalid args `event` for command `listen`: invalid type: integer `5`, expected a string"},
      {"listen", R"({"event":"e","handler":1})",
       "invalid args `target` for command `listen`: command listen missing required key target"},
      {"listen", R"({"event":"e","target":{"kind":"Window"},"handler":1})",
       "invalid args `target` for command `listen`: missing field `label`"},
      {"listen", R"({"event":"e","target":{"kind":"Any"},"handler":-1})",
       "invalid args `handler` for command `listen`: invalid value: integer `-1`, expected u32"},
      {"unlisten", R"({"event":"e"})",
       "invalid args `eventId` for command `unlisten`: command unlisten missing required key "
       "eventId"},
      {"unlisten", R"({"event":"a b","eventId":0})",
       "invalid args `event` for command `unlisten`: Event name must include only alphanumeric "
       "characters, `-`, `/`, `:` and `_`."},
      {"emit", R"({"payload":1})",
       "invalid args `event` for command `emit`: command emit missing required key event"},
      {"emit_to", R"({"event":"e","target":{"kind":"Nope"}})",
       "invalid args `target` for command `emit_to`: unknown variant `Nope`, expected one of "
       "`Any`, `AnyLabel`, `App`, `Window`, `Webview`, `WebviewWindow`"},
  };
  for (const auto& c : cases) {
    auto answer = run(c.command, c.body);
    ASSERT_TRUE(answer.handled) << c.command;
    EXPECT_EQ(answer.error_text(), c.error) << c.command << " " << c.body;
  }
  // A raw bytes body has no keys to search, so the first required argument fails with a text of
  // its own instead of the missing-key one.
  EXPECT_EQ(call(*plugin, "emit", Bytes{1, 2}).error_text(),
            "invalid args `event` for command `emit`: command emit expected a value for key "
            "event but the IPC call used a bytes payload");
  EXPECT_TRUE(caller->scripts.empty());
}

TEST_F(EventCommandsTest, FailedEvaluationRejectsTheCall) {
  hub.attach_webview(caller);
  caller->failure = "web view is gone";
  const char* listen = R"({"event":"e","target":{"kind":"Any"},"handler":1})";
  EXPECT_EQ(run("listen", listen).error_text(), "web view is gone");
  caller->failure.reset();
  // The id is 1, not 0: the listen that failed above had already used up an id, and ids are not
  // handed out again.
  ASSERT_EQ(run("listen", listen).ok_text(), "1");
  caller->failure = "web view is gone";
  EXPECT_EQ(run("emit", R"({"event":"e"})").error_text(), "web view is gone");
}

}  // namespace
}  // namespace commands
