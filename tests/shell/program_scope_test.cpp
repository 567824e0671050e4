/*
 * Follows a page's request to run a program from the configured scope to the command that would be
 * started. Scope entries are read from JSON through a cache, allow and deny lists are put together
 * for a call, and match_program() picks an entry and builds the executable and its arguments. The
 * MatchTest fixture holds one scope that the matching tests share. Two further tests stand apart:
 * one checks a finished launch for NUL characters and refused environment variables, the other the
 * variables at the start of a cmd.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/process/launch_check.h"
#include "shell/scope/cmd_variables.h"
#include "shell/scope/command_match.h"
#include "shell/scope/program_entry.h"
#include "shell/scope/program_scope.h"

namespace shell::scope {
namespace {

using base::Json;

Json json(const char* text) {
  return base::parse_json(text).value();
}

// Reduces a read to "ok" or its message, so good and bad entries fit in one table.
std::string read_outcome(const char* entry) {
  auto read = read_program_entry(json(entry));
  return read ? "ok" : read.message();
}

// Errors of form carry the deserialize prefix, while a pattern that does not compile is reported
// without it. A wrong shape anywhere in args gives the same general text, whichever part was
// wrong.
TEST(ProgramEntry, ReadingRefusesEveryBadFormWithItsText) {
  const std::string prefix(kDeserializeErrorPrefix);
  // Offsets count in the pattern as compiled: "^($" has three characters and the missing
  // parenthesis is noticed at its end, 3, while a raw "[" stays without anchors and fails at 1. In
  // "a)|(b" the parentheses would balance inside a wrapping group and split it into two branches,
  // each anchored on one side, so the pattern must be refused. The last entry has two faults, no
  // cmd and a bad pattern, and must report the first.
  const struct {
    const char* entry;
    std::string outcome;
    const char* why;
  } cases[] = {
      {R"({"name": "ls", "cmd": "ls"})", "ok", "the smallest plain entry"},
      {R"({"name": "tool", "sidecar": true})", "ok", "a sidecar needs no cmd"},
      {R"({"name": "ls", "cmd": "ls", "args": true, "extra": 1})", "ok",
       "unknown keys are ignored"},
      {R"({"name": "ls"})", prefix + std::string(kCommandRequired), "neither cmd nor sidecar"},
      {R"({"name": "ls", "sidecar": false})", prefix + std::string(kCommandRequired),
       "a false sidecar still needs cmd"},
      {R"({"name": "ls", "cmd": null})", prefix + std::string(kCommandRequired),
       "null cmd is none"},
      {R"(["ls"])", prefix + "invalid type: sequence, expected struct ProgramEntry",
       "an entry is an object"},
      {R"({"cmd": "ls"})", prefix + "missing field `name`", "name is required"},
      {R"({"name": 5, "cmd": "ls"})", prefix + "invalid type: integer `5`, expected a string",
       "name is a text"},
      {R"({"name": "ls", "cmd": ["ls"]})", prefix + "invalid type: sequence, expected a string",
       "cmd is a text"},
      {R"({"name": "ls", "cmd": "ls", "args": "x"})", prefix + std::string(kNoArgumentForm),
       "args is true, false or a list"},
      {R"({"name": "ls", "cmd": "ls", "args": [5]})", prefix + std::string(kNoArgumentForm),
       "a rule is a text or a validator"},
      {R"({"name": "ls", "cmd": "ls", "args": [{"raw": true}]})",
       prefix + std::string(kNoArgumentForm), "a variable rule needs its validator"},
      {R"({"name": "ls", "cmd": "ls", "args": [{"validator": "a", "raw": "yes"}]})",
       prefix + std::string(kNoArgumentForm), "raw is a boolean"},
      {R"({"name": "ls", "cmd": "ls", "sidecar": 1})",
       prefix + "invalid type: integer `1`, expected a boolean", "sidecar is a boolean"},
      {R"({"name": "ls", "cmd": "ls", "args": [{"validator": "("}]})",
       "invalid regex ^($: missing closing parenthesis at offset 3",
       "a pattern that does not compile names the anchored pattern"},
      {R"({"name": "ls", "cmd": "ls", "args": [{"validator": "a)|(b"}]})",
       "invalid regex ^a)|(b$: unmatched closing parenthesis at offset 2",
       "parentheses that would close the whole-match group early do not compile"},
      {R"({"name": "ls", "cmd": "ls", "args": [{"validator": "[", "raw": true}]})",
       "invalid regex [: missing terminating ] for character class at offset 1",
       "a raw pattern is compiled as written"},
      {R"({"name": "ls", "args": [{"validator": "("}]})", prefix + std::string(kCommandRequired),
       "the command rule comes before the patterns"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(read_outcome(c.entry), c.outcome) << c.why << ": " << c.entry;
}

// One bad entry in the global scope must fail the call even though the command scope is good.
// Skipping the entry instead could silently lose a deny rule.
TEST(ProgramScope, AScopeThatFailsToReadFailsEveryCallWithTheSameText) {
  // The first list holds the allowed entries and the second the denied ones, which is empty here.
  bridge::ScopeValues good{{json(R"({"name": "a", "cmd": "a"})")}, {}};
  bridge::ScopeValues bad{{json(R"({"name": "b"})")}, {}};
  ScopeCache cache;
  // The good scope is read alone first, with no global scope, so the failures below can come from
  // the bad one alone.
  auto entries = call_entries(cache, {&good}, nullptr);
  ASSERT_TRUE(entries.ok());
  EXPECT_EQ(entries->allow.size(), 1u);
  // The second round meets a cache that has already seen both scopes. It must repeat the refusal
  // and not return a half-read or empty scope.
  for (int call = 0; call < 2; ++call) {
    auto refused = call_entries(cache, {&good}, &bad);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.message(),
              std::string(kDeserializeErrorPrefix) + std::string(kCommandRequired));
  }
  // Comparing the pointers shows that both calls return the same object, which comparing contents
  // would not.
  EXPECT_EQ(cache.get(good).get(), cache.get(good).get()) << "a scope is read once";
}

// The scope every matching case below runs against, command scope before global scope.
class MatchTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so a test may change setup_ or binaries_
  // without affecting the others. An entry without args, such as "none", behaves as if args were
  // false.
  MatchTest() {
    // The entries differ in one property each. "denied" stands in both the allow and the deny
    // list. "either" and "either-raw" share a pattern and differ in anchoring. "side" is the one
    // sidecar entry, and "plain-side" has a sidecar's listed name but an ordinary cmd.
    command_ = {
        {
            json(R"({"name": "any", "cmd": "/bin/any", "args": true})"),
            json(R"({"name": "none", "cmd": "/bin/none"})"),
            json(R"({"name": "rules", "cmd": "/bin/rules",
                             "args": ["F", {"validator": "\\d+"}]})"),
            json(R"({"name": "raw", "cmd": "/bin/raw",
                             "args": [{"validator": "\\d+", "raw": true}]})"),
            json(R"({"name": "fixed", "cmd": "/bin/fixed", "args": ["-a", "-b"]})"),
            json(R"({"name": "word", "cmd": "/bin/word", "args": [{"validator": "\\w+"}]})"),
            json(R"({"name": "either", "cmd": "/bin/either", "args": [{"validator": "a|b"}]})"),
            json(R"({"name": "either-raw", "cmd": "/bin/either-raw",
                             "args": [{"validator": "a|b", "raw": true}]})"),
            json(R"({"name": "twice", "cmd": "/bin/first"})"),
            json(R"({"name": "side", "sidecar": true, "args": [{"validator": "\\d"}]})"),
            json(R"({"name": "plain-side", "cmd": "/bin/x"})"),
            json(R"({"name": "denied", "cmd": "/bin/denied", "args": true})"),
        },
        {json(R"({"name": "denied", "cmd": "/bin/denied"})")}};
    // The global scope repeats the name "twice" with another cmd. Were the scopes joined in the
    // wrong order, the result would be /bin/second.
    global_ = {{json(R"({"name": "twice", "cmd": "/bin/second"})")}, {}};
    // Every entry above has to read without error, as the value is taken unchecked.
    entries_ = call_entries(cache_, {&command_}, &global_).value();
    setup_.external_binaries = binaries_;
    // The folder comes from a function that may fail, so a test can put in a failing one without
    // touching the real executable path.
    setup_.executable_directory = [] { return base::Result<std::string>("/opt/velmora"); };
  }

  // Runs one call through the matcher and writes the result as a single text: the executable, then
  // each argument in brackets. The brackets keep argument borders visible, so List{"a", "b c", ""}
  // becomes "[a] [b c] []" and an empty argument is not mistaken for none. A refused call gives
  // its message instead.
  std::string outcome(const std::string& program, PageArguments args, bool sidecar = false) {
    auto matched =
        match_program({program, std::move(args), sidecar}, entries_.allow, entries_.deny, setup_);
    if (!matched) return matched.message();
    std::string out = matched->executable;
    for (const std::string& arg : matched->args) out += " [" + arg + "]";
    return out;
  }

  bridge::ScopeValues command_, global_;
  ScopeCache cache_;
  CallEntries entries_;
  // Both names are listed as external binaries, so a sidecar call to "plain-side" gets past that
  // list and fails on its entry.
  std::vector<std::string> binaries_{"side", "plain-side"};
  MatchSetup setup_;
};

using List = std::vector<std::string>;

// Whatever the cause, a refused plain call gives one and the same text with the program's name,
// without saying which rule failed.
TEST_F(MatchTest, PlainCallsRunTheEntrysCommandWithTheArgumentsItsRulesBuild) {
  const std::string refused = "program not allowed on the configured shell scope: ";
  // Rules and values are paired by position. For "rules" with "ignored", "42" and "extra",
  // position 0 is the fixed F, so its value is not looked at; position 1 must match \d+ and takes
  // 42; position 2 has no rule and is dropped. A fixed rule still uses up a position, which is why
  // List{"x"} lacks the value for the second rule. The monostate is the page's null, which is
  // enough for fixed rules but not for a variable one.
  const struct {
    std::string program;
    PageArguments args;
    std::string outcome;
    const char* why;
  } cases[] = {
      {"any", List{"a", "b c", ""}, "/bin/any [a] [b c] []", "true passes the list as it is"},
      {"any", std::string(""), "/bin/any []", "true passes a single text, even empty"},
      {"any", std::monostate{}, "/bin/any", "true and null give no arguments"},
      {"none", List{"a", "b"}, "/bin/none", "false drops a list"},
      {"none", std::string(""), "/bin/none", "false takes the empty text"},
      {"none", std::string("x"), refused + "none", "false refuses a non-empty text"},
      {"rules", List{"ignored", "42", "extra"}, "/bin/rules [F] [42]",
       "a fixed rule ignores its value; values past the rules are dropped"},
      {"rules", List{"x"}, refused + "rules", "a missing variable value is only not-allowed"},
      {"rules", List{"x", "42a"}, refused + "rules", "the validator is anchored"},
      {"rules", std::monostate{}, refused + "rules", "null with a variable rule"},
      {"raw", List{"42a"}, "/bin/raw [42a]", "a raw validator is searched for"},
      {"fixed", std::monostate{}, "/bin/fixed [-a] [-b]", "null takes the fixed rules"},
      {"fixed", std::string("x"), refused + "fixed", "a text against a rule list"},
      {"word", List{"héllo_1"}, "/bin/word [héllo_1]", "\\w is the Unicode word class"},
      {"word", List{"a b"}, refused + "word", "a space is no word character"},
      {"word", List{"a\nb"}, refused + "word", "a newline does not slip past the anchors"},
      {"word", List{std::string("a\0b", 3)}, refused + "word", "a NUL fails the validator"},
      {"either", List{"a"}, "/bin/either [a]", "the first branch of an alternation"},
      {"either", List{"b"}, "/bin/either [b]", "the last branch"},
      {"either", List{"xb"}, refused + "either", "the last branch is anchored at the start too"},
      {"either", List{"ax"}, refused + "either", "the first branch is anchored at the end too"},
      {"either", List{"ab"}, refused + "either", "one branch, not a run of them"},
      {"either-raw", List{"xbx"}, "/bin/either-raw [xbx]", "raw is searched for as written"},
      {"twice", List{}, "/bin/first", "the first entry of a name wins, command scope first"},
      {"denied", List{"x"}, refused + "denied", "a deny entry wins over an allow entry"},
      {"unknown", List{}, refused + "unknown", "no entry"},
      {"side", List{"1"}, refused + "side", "a sidecar entry is not run by a plain call"},
  };
  // The plain call leaves the sidecar flag at its default, false.
  for (const auto& c : cases) EXPECT_EQ(outcome(c.program, c.args), c.outcome) << c.why;
}

// In contrast to plain calls, each cause has a text of its own. The external binaries are checked
// before the entries: "other" is in neither, and the text names the list. "side.exe" passes the
// list, then finds no entry because the lookup uses the name with its extension.
TEST_F(MatchTest, SidecarCallsReportEachFailureWithItsOwnText) {
  // Positions in the texts count from 0. The entry's \d is a single digit and is anchored, so "7"
  // passes and "12" fails, although it contains a digit.
  const struct {
    std::string program;
    PageArguments args;
    std::string outcome;
    const char* why;
  } cases[] = {
      {"side", List{"7"}, "/opt/velmora/side [7]", "beside the executable"},
      {"side.exe", List{"7"}, "Scoped command side.exe not found",
       "the list matches without .exe, the entry by the name as sent"},
      {"other", List{},
       "sidecar not configured under `corvane.conf.json > bundle > externalBin`: other",
       "not in the external binaries"},
      {"plain-side", List{}, "The scoped command was called with the improper sidecar flag set",
       "the entry is no sidecar"},
      {"side", List{},
       "Scoped command argument at position 0 must match regex validation ^\\d$ "
       "but it was not found",
       "missing value"},
      {"side", List{"12"},
       "Scoped command argument at position 0 was found, but failed regex "
       "validation ^\\d$",
       "failed validation"},
      {"side", std::string("7"), "Scoped command side received arguments in an unexpected format",
       "a text against rules"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(c.program, c.args, true), c.outcome) << c.why;
}

TEST_F(MatchTest, WindowsSidecarsGetTheExeExtensionOnce) {
  // With this flag the expected path has a backslash and .exe, where the sidecar test above has a
  // slash and the bare name.
  setup_.exe_extension = true;
  binaries_ = {"side"};
  // The setup is given the list again after binaries_ changes, so that the two agree.
  setup_.external_binaries = binaries_;
  EXPECT_EQ(outcome("side", List{"1"}, true), "/opt/velmora\\side.exe [1]");
  // The Result type is spelled out so that the lambda returns the type the setup expects and not
  // whatever base::fail gives.
  setup_.executable_directory = [] { return base::Result<std::string>(base::fail("gone")); };
  // The argument still fits its rule here, so the failure comes from building the path. The text
  // says that the command was validated and ends with the reason from the failed lookup.
  EXPECT_EQ(outcome("side", List{"1"}, true),
            "The scoped sidecar command was validated, but failed to create the path to the "
            "command: gone");
}

// The check looks at the whole launch: arguments, working directory, and the names and values of
// environment variables. NUL problems are reported as IO errors, refused variables with a text of
// their own.
TEST(PageLaunch, RefusesNulCharactersAndVariablesThatLoadCode) {
  using process::LaunchSpec;
  // The length is given so that the NUL and the b after it stay in the string; a plain literal
  // would end at the a.
  const std::string nul("a\0b", 3);
  const std::string io = "Scoped shell IO error: ";
  // The refusal repeats the name exactly as the page sent it, including its case and anything
  // after an equals sign.
  const auto refused = [](const char* name) {
    return "environment variable " + std::string(name) +
           " may not be set: it makes programs load or run other code";
  };
  // Builds a launch that is plain except for one environment variable, so a refusal can come from
  // that variable alone.
  const auto with_env = [](std::string name, std::string value) {
    return LaunchSpec{
        "/bin/tool", {}, std::nullopt, {false, {{std::move(name), std::move(value)}}}};
  };
  // Argument numbers count from 0, so the second argument is "argument 1". A name with a NUL is
  // not repeated in its message, while a bad value is reported under its variable's name. The name
  // "LD_PRELOAD=/tmp/x.so:" with an empty value would be stored as "LD_PRELOAD=/tmp/x.so:=", which
  // programs read as LD_PRELOAD set to a path, so the part before the first equals sign decides.
  // "OLD_PATH" contains LD_ but does not start with it, and must pass.
  const struct {
    LaunchSpec spec;
    std::string outcome;
    const char* why;
  } cases[] = {
      {{"/bin/tool", {"-a", ""}, "/tmp", {}}, "ok", "plain arguments and folder"},
      {{"/bin/tool", {"ok", nul}, std::nullopt, {}},
       io + "argument 1 contains a NUL character",
       "the system would see the argument cut short"},
      {with_env(nul, "1"), io + "an environment variable name contains a NUL character",
       "a name cut short could name another variable"},
      {with_env("VELMORA", nul),
       io + "the value of environment variable VELMORA contains a NUL character",
       "a value cut short"},
      {{"/bin/tool", {}, "/tmp" + nul, {}},
       io + "the working directory contains a NUL character",
       "a folder cut short"},
      {with_env("LD_PRELOAD", "/tmp/x.so"), refused("LD_PRELOAD"),
       "loads a library into the program"},
      {with_env("LD_LIBRARY_PATH", "/tmp"), refused("LD_LIBRARY_PATH"), "libraries from elsewhere"},
      {with_env("LD_AUDIT", "/tmp/x.so"), refused("LD_AUDIT"), "the loader's audit library"},
      {with_env("ld_preload", "/tmp/x.so"), refused("ld_preload"),
       "names are compared without case"},
      {with_env("LD_PRELOAD=/tmp/x.so:", ""), refused("LD_PRELOAD=/tmp/x.so:"),
       "the system reads the name up to its first ="},
      {with_env("BASH_ENV", "/tmp/x"), refused("BASH_ENV"), "a script bash runs first"},
      {with_env("NODE_OPTIONS", "--require=/tmp/x"), refused("NODE_OPTIONS"),
       "an interpreter's options"},
      {with_env("VELMORA_MODE", "LD_PRELOAD"), "ok",
       "an ordinary variable passes, whatever its value"},
      {with_env("OLD_PATH", "/tmp"), "ok", "LD_ only at the start of the name"},
  };
  for (const auto& c : cases) {
    const base::Status checked = process::check_page_launch(c.spec);
    // A passing check has no message, so "ok" stands for it in the table.
    EXPECT_EQ(checked ? "ok" : checked.message(), c.outcome) << c.why;
  }
}

TEST(CmdVariables, AVariableStandsAloneOrBeforeASeparator) {
  // Stands in for the real folder lookup: it knows the executable's folder and fails for all
  // others, which makes $HOME the case that cannot be resolved.
  const auto resolve = [](commands::path::BaseDirectory directory) -> base::Result<std::string> {
    if (directory == commands::path::BaseDirectory::Executable) return std::string("/opt/app");
    return base::fail("unknown path");
  };
  // "$EXEC/tool" begins with the letters of $EXE, but the next character is C and not a separator,
  // so it is left alone. A plain prefix replacement would turn it into "/opt/appC/tool".
  const struct {
    const char* cmd;
    const char* resolved;
  } cases[] = {
      {"$EXE/tool", "/opt/app/tool"},   {"$EXE", "/opt/app"},
      {"$EXEC/tool", "$EXEC/tool"},  // another word
      {"$HOME/tool", "$HOME/tool"},  // cannot be resolved: used as written
      {"tool/$EXE", "tool/$EXE"},    // only at the start
      {"/usr/bin/env", "/usr/bin/env"},
  };
  // A failed lookup gives no error here: the cmd comes back unchanged, and the caller cannot tell
  // it from one without a variable.
  for (const auto& c : cases) EXPECT_EQ(resolve_cmd(c.cmd, resolve), c.resolved) << c.cmd;
}

}  // namespace
}  // namespace shell::scope
