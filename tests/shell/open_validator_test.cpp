// The shell settings and the open validator they make: which addresses pass, and the texts of
// what is refused.

#include "shell/open/open_validator.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/open/shell_settings.h"

namespace shell {
namespace {

// A null entry is handed on as a null pointer, which is a different input from the text "null",
// parsed here into a JSON null. The first table expects the default pattern for both.
base::Result<ShellSettings> read(const char* entry) {
  if (entry == nullptr) return read_shell_settings(nullptr);
  const base::Json json = base::Json::parse(entry);
  return read_shell_settings(&json);
}

TEST(ShellSettings, TheOpenFieldChoosesThePattern) {
  // The default is built with true as its second member, while the custom texts leave that member
  // out. The refusal texts further down show the difference: the default pattern appears as
  // written, a custom one between ^ and $.
  const std::optional<ValidatorText> kDefault =
      ValidatorText{std::string(kDefaultOpenPattern), true};
  // An empty pattern is the expected result of "open": false and means switched off. It differs
  // from the pattern "", which is kept as a custom text.
  struct Case {
    const char* entry;  // null: no "shell" entry
    std::optional<ValidatorText> pattern;
  };
  const Case cases[] = {
      {nullptr, kDefault},
      {"null", kDefault},
      {"{}", kDefault},
      {R"({"open": null})", kDefault},
      {R"({"open": true})", kDefault},
      {R"({"open": false})", std::nullopt},
      {R"({"open": "https://velmora\\.example/.*"})",
       ValidatorText{"https://velmora\\.example/.*"}},
      {R"({"open": ""})", ValidatorText{""}},
      {R"({"open": true, "scope": []})", kDefault},  // other keys are not ours to judge
  };
  for (const auto& c : cases) {
    auto settings = read(c.entry);
    // A failed read has no settings to look at, so the test must stop here before the next line
    // reaches into the result. The conditional gives the case without an entry a printable name.
    ASSERT_TRUE(settings.ok()) << (c.entry ? c.entry : "(none)") << ": " << settings.message();
    EXPECT_EQ(settings->open_pattern, c.pattern) << (c.entry ? c.entry : "(none)");
  }
}

// The path at the front of the message tells which level was wrong: a bad value of the field is
// reported under plugins > shell > open, a bad entry as a whole under plugins > shell.
TEST(ShellSettings, OtherTypesMakeTheConfigurationInvalid) {
  struct Case {
    const char* entry;
    const char* message;
  };
  const Case cases[] = {
      {R"({"open": 1})",
       "plugins > shell > open: invalid type: integer `1`, expected a boolean or a validation "
       "regex string"},
      {R"({"open": ["^x"]})",
       "plugins > shell > open: invalid type: sequence, expected a boolean or a validation regex "
       "string"},
      {R"("open")", R"(plugins > shell: invalid type: string "open", expected a map)"},
      {"true", "plugins > shell: invalid type: boolean `true`, expected a map"},
  };
  for (const auto& c : cases) {
    auto settings = read(c.entry);
    // Ends the test if a bad entry is accepted, since there would be no refusal text to compare.
    ASSERT_FALSE(settings.ok()) << c.entry;
    EXPECT_EQ(settings.message(), c.message);
  }
}

// The two literals join into one text that ends in the default pattern itself. The raw literal
// keeps the backslashes of \w as they are.
constexpr const char* kDefaultRefusal =
    "Scoped command argument at position 0 was found, but failed regex validation "
    R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

TEST(OpenValidator, TheDefaultPatternTakesWebMailAndTelephoneLinks) {
  struct Case {
    const char* address;
    bool passes;
    const char* why;
  };
  const Case cases[] = {
      {"mailto:ab", true, "a word character and one more"},
      {"mailto:a", false, "a word character but nothing after it"},
      {"tel:12", true, "digits are word characters"},
      {"tel:1", false, "nothing after the first digit"},
      {"tel:+4912", false, "the prefix must be followed by a word character"},
      {"https://a", false, "a one-character host sent directly, without its slash"},
      {"https://a/", true, "the same address as a link resolves it"},
      {"http://velmora.example/desktop", true, "plain http"},
      {"https://\xc3\xa9t\xc3\xa9.example", true, "a Unicode letter is a word character"},
      {"HTTPS://velmora.example/", false, "the scheme is compared case-sensitively"},
      {"https://", false, "no host at all"},
      {"https:///x", false, "a slash is no word character"},
      {"https://a\n", false, "a line feed is not any character"},
      {"https://ab\n", true, "the pattern is not anchored at the end"},
      {" https://velmora.example/", false, "anchored at the start"},
      {"ftp://velmora.example/", false, "ftp is not a link the shell opens"},
      {"file:///etc/passwd", false, "nor are file addresses"},
      {"C:\\Windows\\System32", false, "nor drive paths"},
      {"/usr/bin/xterm", false, "nor plain paths"},
      {"javascript:alert(1)", false, "nor scripts"},
      {"", false, "empty"},
  };
  // Settings built without a value must act like the default pattern: enabled, and refusing with
  // the default's text. One validator serves all the cases, so a check must not depend on the one
  // before it.
  auto validator = OpenValidator::build(ShellSettings{}).value();
  ASSERT_TRUE(validator.enabled());
  for (const auto& c : cases) {
    const base::Status checked = validator.check(c.address);
    EXPECT_EQ(checked.ok(), c.passes) << c.address << ": " << c.why;
    // The text is compared for refusals alone. An address that passes when it should not is
    // already reported by the line above.
    if (!checked.ok()) {
      // The expected text is the same for every refused address and does not contain it, so the
      // address is added to the failure output.
      EXPECT_EQ(checked.message(), kDefaultRefusal) << c.address;
    }
  }
}

TEST(OpenValidator, ACustomPatternIsAnchoredAtBothEnds) {
  const ShellSettings settings{ValidatorText{"https://velmora\\.example/.*"}};
  auto validator = OpenValidator::build(settings).value();
  struct Case {
    const char* address;
    bool passes;
  };
  const Case cases[] = {
      {"https://velmora.example/desktop", true},
      {"https://velmora.example/", true},
      {"https://velmora.example", false},
      {"https://velmora.example.evil.example/", false},
      {"see https://velmora.example/", false},
      {"https://velmora.example/\n", false},
      {"mailto:ab", false},
  };
  for (const auto& c : cases) {
    const base::Status checked = validator.check(c.address);
    EXPECT_EQ(checked.ok(), c.passes) << c.address;
    if (!checked.ok()) {
      // The text shows the pattern with the added ^ and $, not as the settings hold it.
      EXPECT_EQ(checked.message(),
                "Scoped command argument at position 0 was found, but failed regex validation "
                "^https://velmora\\.example/.*$");
    }
  }
}

TEST(OpenValidator, AnAlternationIsAnchoredAsAWhole) {
  const ShellSettings settings{
      ValidatorText{"mailto:velmora@example\\.org|https://velmora\\.example/"}};
  auto validator = OpenValidator::build(settings).value();
  struct Case {
    const char* address;
    bool passes;
    const char* why;
  };
  const Case cases[] = {
      {"mailto:velmora@example.org", true, "the first branch"},
      {"https://velmora.example/", true, "the last branch"},
      {"mailto:velmora@example.org.evil.example", false, "the first branch ends where it ends"},
      {"javascript:x//https://velmora.example/", false, "the last branch starts at the start"},
  };
  for (const auto& c : cases) {
    const base::Status checked = validator.check(c.address);
    EXPECT_EQ(checked.ok(), c.passes) << c.address << ": " << c.why;
    if (!checked.ok()) {
      // The grouping used for matching does not appear in the message, which has just ^ and $
      // around the text. A change to how patterns are wrapped must leave this text alone.
      EXPECT_EQ(checked.message(),
                "Scoped command argument at position 0 was found, but failed regex validation "
                "^mailto:velmora@example\\.org|https://velmora\\.example/$")
          << "the text shows the pattern as the settings wrote it";
    }
  }
}

// An empty option is what "open": false is read into. Building still succeeds, so the refusal
// comes from check() and not as a configuration error.
TEST(OpenValidator, SwitchedOffItRefusesEveryAddressWithTheCorvaneText) {
  auto validator = OpenValidator::build(ShellSettings{std::nullopt}).value();
  EXPECT_FALSE(validator.enabled());
  // The first two addresses pass the default pattern, which shows that switching off does not fall
  // back to it.
  for (const char* address : {"https://velmora.example/", "mailto:ab", ""}) {
    const base::Status checked = validator.check(address);
    ASSERT_FALSE(checked.ok()) << address;
    // A fixed text stands where the pattern would be, so this refusal can be told apart from a
    // mismatch with the default pattern.
    EXPECT_EQ(checked.message(),
              "Scoped command argument at position 0 was found, but failed regex validation "
              "corvane^");
  }
}

TEST(OpenValidator, APatternThatDoesNotCompileIsAConfigurationError) {
  // The fault must surface when the validator is built, before any address is checked.
  auto validator = OpenValidator::build(ShellSettings{ValidatorText{"(https://"}});
  ASSERT_FALSE(validator.ok());
  EXPECT_EQ(validator.message(),
            "invalid regex ^(https://$: missing closing parenthesis at offset 11");
}

}  // namespace
}  // namespace shell
