/*
 * Checks how a table of argument rows turns a call's JSON body into a record, using a small
 * command family made for the tests. Each `arg` row binds a key to a member of `SampleArgs`, with
 * the default decoding or a custom reader, and `command` ties the table to a handler. The rows
 * fill the record in table order, and the handler runs if none of them failed. It leaves its
 * record in `seen`, so a test can tell what was read and whether the handler ran.
 */
#include "commands/args.h"

#include <gtest/gtest.h>

#include "commands/command.h"
#include "tests/commands/command_fixture.h"

namespace commands {
namespace {

// A value reader gets the JSON already found under its key. A decoding failure passes through with
// its own text, and the emptiness test must come before `back()`, which is undefined on an empty
// string.
base::Result<std::string> read_shout(const base::Json& value) {
  auto text = webhost::decode_string(value);
  if (text && (text->empty() || text->back() != '!')) return base::fail("expected a shout");
  return text;
}

// A call reader: its failure is the whole answer, not wrapped in the invalid-args text.
base::Result<int> read_answer(const bridge::Invocation& call, std::string_view key) {
  // The reader looks up the key itself, so a missing key fails here with a text that already names
  // the argument and command. `**found` goes through the result first and needs the lookup to have
  // succeeded.
  auto found = bridge::find_required_arg(call, key);
  if (!found) return found.error();
  if (**found != 42) return base::fail("not the answer");
  return 42;
}

struct SampleArgs {
  std::string title;
  std::optional<std::uint8_t> level;
  std::string shout;
  std::optional<std::string> quiet_shout;
  int answer = 0;
  std::optional<int> maybe_answer;
};
constexpr std::array kSampleArgs = {
    arg<&SampleArgs::title>("title"),
    arg<&SampleArgs::level>("level"),
    arg<&SampleArgs::shout, read_shout>("shout"),
    arg<&SampleArgs::quiet_shout, read_shout>("quietShout"),
    arg<&SampleArgs::answer, read_answer>("answer"),
    arg<&SampleArgs::maybe_answer, read_answer>("maybeAnswer"),
};

// The handler is a plain function with no access to the fixture, so the record reaches the tests
// through this variable. It outlives a test and must be reset before a call whose effect is
// checked.
std::optional<SampleArgs> seen;
base::Result<base::Json> sample(Call&, const SampleArgs& args) {
  seen = args;
  return base::Json("done");
}
void silent(Call&, const NoArgs&) {}

constexpr CommandDef kCommands[] = {
    command<sample, kSampleArgs>("sample"),
    command<silent>("silent"),
};
const Family kFamily{"sample", "", kCommands};

class ArgsTest : public CommandTest {
 protected:
  Answer run(const char* body) { return call(*plugin, "sample", base::Json::parse(body)); }
  std::unique_ptr<bridge::Plugin> plugin = make_plugin(kFamily, services);
};

TEST_F(ArgsTest, ReadsEveryRowIntoTheRecordBeforeTheHandlerRuns) {
  seen.reset();
  auto answer = run(R"({"title":"t","level":7,"shout":"hi!","quietShout":null,"answer":42})");
  EXPECT_EQ(answer.ok_text(), "\"done\"");
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->title, "t");
  EXPECT_EQ(seen->level, 7);
  EXPECT_EQ(seen->shout, "hi!");
  EXPECT_EQ(seen->quiet_shout, std::nullopt);
  EXPECT_EQ(seen->answer, 42);
  EXPECT_EQ(seen->maybe_answer, std::nullopt);
}

TEST_F(ArgsTest, TheFirstFailingRowInTableOrderIsTheAnswer) {
  const std::string prefix = "invalid args `";
  struct Case {
    const char* body;
    std::string error;
    const char* why;
  };
  // Several bodies have more than one bad or missing row, and the expected text shows which wins.
  // In the first, `title` is missing, `level` is 300 and `shout` lacks its mark, yet `title` is
  // named because its row comes first.
  const Case cases[] = {
      {R"({"level":300,"shout":"x"})",
       "invalid args `title` for command `sample`: command sample missing required key title",
       "a missing row is reported before a later bad one"},
      {R"({"title":"t","level":300})",
       "invalid args `level` for command `sample`: invalid value: integer `300`, expected u8",
       "an optional row that is present is read and checked"},
      {R"({"title":"t","shout":"quiet"})",
       "invalid args `shout` for command `sample`: expected a shout",
       "a value reader's text is wrapped in the argument's"},
      {R"({"title":"t","shout":"a!","quietShout":"b"})",
       "invalid args `quietShout` for command `sample`: expected a shout",
       "a custom reader serves an optional row too"},
      {R"({"title":"t","shout":"a!","answer":41})", "not the answer",
       "a call reader's text is the whole answer"},
      {R"({"title":"t","shout":"a!"})",
       "invalid args `answer` for command `sample`: command sample missing required key answer",
       "a call reader sees a missing key itself"},
      {R"({"title":"t","shout":"a!","answer":42,"maybeAnswer":7})", "not the answer",
       "an optional call-reader row that is present is read"},
  };
  for (const auto& c : cases) {
    seen.reset();
    EXPECT_EQ(run(c.body).error_text(), c.error) << c.why;
    EXPECT_FALSE(seen) << "the handler ran: " << c.why;
  }
}

TEST_F(ArgsTest, HandlersAnswerWhatTheyReturnOrAnswerThemselves) {
  EXPECT_EQ(find_command(kFamily, "silent")->name, "silent");
  EXPECT_EQ(find_command(kFamily, "loud"), nullptr);
  // `silent` returns void and never resolves the call, so the command counts as known while the
  // recorded result stays empty.
  auto answer = call(*plugin, "silent", base::Json::object());
  EXPECT_TRUE(answer.handled);
  EXPECT_FALSE(answer.result) << "a handler that answers itself is left to do so";
  EXPECT_FALSE(call(*plugin, "loud", base::Json::object()).handled);
}

}  // namespace
}  // namespace commands
