/*
 * Checks the two translations behind a GTK menu item: marked label text into GTK's underscore
 * form, and key codes into GDK key values. Codes are followed from accelerator text through
 * parse_accelerator to keyval_of for each listed token, then compared with exact values family by
 * family. The tests share no state.
 */
#include "platform/gtk/gtk_menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/accelerator_key_tokens.h"
#include "webhost/accelerator.h"

namespace platform::gtk {
namespace {

TEST(GtkMenus, MnemonicMarksBecomeUnderscores) {
  struct Case {
    const char* text;
    const char* label;
    const char* why;
  };
  // GTK reads a single underscore as the mnemonic mark, so one that belongs to the text has to be
  // doubled.
  const std::vector<Case> cases = {
      {"&File", "_File", "a mark before a letter"},
      {"Cu&t", "Cu_t", "a mark inside the word"},
      {"Salt && Pepper", "Salt & Pepper", "a doubled mark is an ampersand"},
      {"snake_case", "snake__case", "an underscore of the text stays one"},
      {"End&", "End", "a mark with nothing after it"},
  };
  for (const auto& c : cases) EXPECT_EQ(mnemonic_label(c.text), c.label) << c.why;
}

// Every key the accelerator grammar accepts can be bound: a key without a key value would
// show in the label but never fire.
TEST(GtkMenus, EveryAcceleratorKeyHasAKeyValue) {
  for (const auto& token : testsupport::accelerator_key_tokens()) {
    auto accelerator = webhost::parse_accelerator("Ctrl+" + token);
    ASSERT_TRUE(accelerator.ok()) << token << ": " << accelerator.message();
    EXPECT_NE(keyval_of(accelerator->code), 0u) << token << " (" << accelerator->code << ")";
  }
}

TEST(GtkMenus, KeyValuesOfEachFamily) {
  // GDK has separate values for a and A; the letter codes map to the lower-case one.
  EXPECT_EQ(keyval_of("KeyA"), static_cast<guint>(GDK_KEY_a));
  EXPECT_EQ(keyval_of("KeyZ"), static_cast<guint>(GDK_KEY_z));
  EXPECT_EQ(keyval_of("Digit7"), static_cast<guint>(GDK_KEY_7));
  EXPECT_EQ(keyval_of("Numpad3"), static_cast<guint>(GDK_KEY_KP_3));
  EXPECT_EQ(keyval_of("F1"), static_cast<guint>(GDK_KEY_F1));
  EXPECT_EQ(keyval_of("F24"), static_cast<guint>(GDK_KEY_F24));
  EXPECT_EQ(keyval_of("ArrowUp"), static_cast<guint>(GDK_KEY_Up));
  EXPECT_EQ(keyval_of("Backquote"), static_cast<guint>(GDK_KEY_grave));
  // Zero means no key value, which is why the test above compares against it.
  EXPECT_EQ(keyval_of("NoSuchKey"), 0u);
}

}  // namespace
}  // namespace platform::gtk
