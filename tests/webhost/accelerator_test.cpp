#include "webhost/accelerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "webhost/menu_model.h"

namespace webhost {
namespace {

struct Parsed {
  const char* text;
  Accelerator expected;
  const char* label;
  const char* why;
};

TEST(Accelerator, ReadsModifiersAndOneKeyAndShowsThemInFixedOrder) {
  const std::vector<Parsed> cases = {
      {"ctrl + shift + k",
       {true, true, false, false, "KeyK"},
       "Ctrl+Shift+K",
       "spaces are trimmed, case is ignored"},
      {"Shift+Ctrl+K",
       {true, true, false, false, "KeyK"},
       "Ctrl+Shift+K",
       "the label orders modifiers as Ctrl, Shift, Alt"},
      {"CmdOrCtrl+O", {true, false, false, false, "KeyO"}, "Ctrl+O", "CmdOrCtrl is Control"},
      {"Option+Super+F5",
       {false, false, true, true, "F5"},
       "Alt+F5",
       "Option is Alt; Super is kept but not shown"},
      {"A", {false, false, false, false, "KeyA"}, "A", "a key alone"},
      {"Alt+7", {false, false, true, false, "Digit7"}, "Alt+7", "a digit character"},
      {"ctrl+Digit0", {true, false, false, false, "Digit0"}, "Ctrl+0", "a digit name"},
      {"ctrl+KeyZ", {true, false, false, false, "KeyZ"}, "Ctrl+Z", "a key name"},
      {"ctrl+num5", {true, false, false, false, "Numpad5"}, "Ctrl+Numpad5", "NUM is the keypad"},
      {"ctrl+numpad9", {true, false, false, false, "Numpad9"}, "Ctrl+Numpad9", "keypad digit"},
      {"F24", {false, false, false, false, "F24"}, "F24", "the last function key"},
      {"ctrl+,", {true, false, false, false, "Comma"}, "Ctrl+,", "punctuation keeps its sign"},
      {"ctrl+`", {true, false, false, false, "Backquote"}, "Ctrl+`", "backquote"},
      {"Shift+Esc", {false, true, false, false, "Escape"}, "Shift+Escape", "ESC is Escape"},
      {"alt+up", {false, false, true, false, "ArrowUp"}, "Alt+ArrowUp", "UP is the arrow"},
      {"NumPadPlus", {false, false, false, false, "NumpadAdd"}, "NumpadAdd", "keypad plus"},
      {"VolumeMute",
       {false, false, false, false, "AudioVolumeMute"},
       "AudioVolumeMute",
       "a media key"},
  };
  for (const auto& c : cases) {
    auto parsed = parse_accelerator(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.message() << " (" << c.why << ")";
    EXPECT_EQ(*parsed, c.expected) << c.text << " (" << c.why << ")";
    EXPECT_EQ(accelerator_label(*parsed), c.label) << c.text << " (" << c.why << ")";
  }
}

struct Refused {
  const char* text;
  std::string message;
  const char* why;
};

TEST(Accelerator, RefusesWithTheTextOfTheFirstFault) {
  const std::string empty = "menu error: Found empty token while parsing accelerator: ";
  const std::vector<Refused> cases = {
      {"ctrl++", empty + "ctrl++", "an empty token after a plus"},
      {"", empty, "nothing at all"},
      {"ctrl+ +k", empty + "ctrl+ +k", "a token of spaces only"},
      {"k+ctrl", invalid_accelerator_format("k+ctrl"), "a modifier after the key"},
      {"ctrl+k+j", invalid_accelerator_format("ctrl+k+j"), "two keys"},
      {"ctrl+shift", invalid_accelerator_format("ctrl+shift"), "no key"},
      {"ctrl+foo", unknown_accelerator_key("foo"), "a word that is no key"},
      {"ctrl+F25", unknown_accelerator_key("F25"), "past the last function key"},
      {"ctrl+F01", unknown_accelerator_key("F01"), "a padded number"},
      {"ctrl+num10", unknown_accelerator_key("num10"), "no such keypad key"},
      {"ctrl+é", unknown_accelerator_key("é"), "a letter outside A to Z"},
      {"foo+ctrl+", unknown_accelerator_key("foo"), "checked left to right: the key first"},
      {"k+ctrl+", invalid_accelerator_format("k+ctrl+"),
       "checked left to right: the misplaced modifier first"},
  };
  for (const auto& c : cases) {
    auto parsed = parse_accelerator(c.text);
    ASSERT_FALSE(parsed.ok()) << c.text << " (" << c.why << ")";
    EXPECT_EQ(parsed.message(), c.message) << c.why;
  }
  EXPECT_EQ(invalid_accelerator_format("k+ctrl"),
            "menu error: Invalid accelerator format: \"k+ctrl\", an accelerator should have the "
            "modifiers first and only one main key, for example: \"Shift + Alt + K\"");
}

TEST(MenuModel, AboutTextHasEachSetPartInOrder) {
  AboutMetadata full;
  full.name = "Velmora";
  full.version = "0.1.0";
  full.authors = std::vector<std::string>{"Ann", "Bo"};
  full.license = "MIT";
  full.website = "https://example.org";
  full.website_label = "Home";
  full.comments = "Notes";
  full.copyright = "(c) 2026";
  EXPECT_EQ(about_title(full), "About Velmora");
  EXPECT_EQ(about_text(full),
            "Name: Velmora\nVersion: 0.1.0\nAuthors: Ann, Bo\nLicense: MIT\n"
            "Website: Home https://example.org\n\nNotes\n\n(c) 2026\n");

  AboutMetadata some;
  some.version = "2";
  some.website = "https://example.org";
  EXPECT_EQ(about_text(some), "Version: 2\nWebsite: https://example.org\n")
      << "unset parts are left out; the website alone";
  EXPECT_EQ(about_text(AboutMetadata{}), "");
}

TEST(MenuModel, PlainTextDropsMnemonicMarks) {
  EXPECT_EQ(plain_text("&Copy"), "Copy");
  EXPECT_EQ(plain_text("Cu&t"), "Cut");
  EXPECT_EQ(plain_text("Salt && Pepper"), "Salt & Pepper");
  EXPECT_EQ(plain_text("End&"), "End");
}

}  // namespace
}  // namespace webhost
