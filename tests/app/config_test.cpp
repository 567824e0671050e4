/*
 * Checks that the built-in main window settings hold the configured values and equal what the
 * window settings reader makes of the same settings written as JSON, given as text or as a parsed
 * value.
 */
#include <gtest/gtest.h>

#include "app/config.h"
#include "webhost/window_settings_reader.h"

namespace app {
namespace {

using webhost::read_window_settings;
using webhost::WindowAttributes;
using webhost::WindowUrl;

TEST(ConfigTest, MainWindowJsonGivesTheConfiguredMainWindow) {
  const WindowAttributes main = main_window_settings();
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.url, (WindowUrl{WindowUrl::Kind::App, "index.html"}));
  EXPECT_EQ(main.title, "Velmora");
  EXPECT_EQ(main.width, 1200);
  EXPECT_EQ(main.height, 800);
  EXPECT_EQ(main.min_width, 800);
  EXPECT_EQ(main.min_height, 600);
  EXPECT_TRUE(main.center);
  EXPECT_TRUE(main.resizable);
  EXPECT_TRUE(main.decorations);
  EXPECT_TRUE(main.shadow);

  // The text leaves out the URL, resizable, decorations and shadow, so equality also fixes the
  // reader's defaults for them: index.html and all three switches on.
  const std::string text = R"({"label":"main","title":"Velmora","width":1200,"height":800,)"
                           R"("minWidth":800,"minHeight":600,"center":true})";
  EXPECT_EQ(*webhost::read_window_settings(text), main);
  auto from_value = read_window_settings(base::Json::parse(text));
  ASSERT_TRUE(from_value.ok()) << from_value.message();
  EXPECT_EQ(*from_value, main);
}

}  // namespace
}  // namespace app
