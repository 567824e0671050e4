/*
 * Pins down how JSON arguments become window values such as sizes, positions, limits, icons and
 * progress, and how a monitor is written back as JSON. Tables of JSON texts go through a reader,
 * and failure() reduces a result to "ok" or its message, so accepted and refused inputs share one
 * comparison. Sizes, positions and limits that were read are also passed through physical() with a
 * scale factor to check the conversion. Refusal texts are compared whole, so rewording a message
 * in a reader breaks these tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/values/geometry.h"
#include "commands/window/window_values.h"

namespace commands {
namespace {

using base::Json;

// The failure text of a read, or "ok".
template <class Result>
std::string failure(const Result& read) {
  // The value of a successful read is dropped here, so "ok" shows only that the input was
  // accepted; what was read needs a check of its own.
  return read.ok() ? "ok" : read.message();
}

struct ReadCase {
  const char* json;
  const char* error;  // "ok" when the value is accepted
  const char* why;
};

// A size is an object with exactly one key naming its unit, and the unit picks the number type:
// 800.5 passes under `Logical` but is refused under `Physical`, which takes whole numbers from 0
// to 4294967295. The inner value may be an object with both sides or an array of exactly two.
TEST(SizeValue, UnitsNumberTypesAndShapes) {
  const std::vector<ReadCase> cases = {
      {R"({"Logical":{"width":800.5,"height":600}})", "ok", "logical takes any number"},
      {R"({"Logical":[1,2]})", "ok", "the inner object may be a pair"},
      {R"({"Physical":{"width":800,"height":600}})", "ok", "physical whole numbers"},
      {R"({"Physical":{"width":4294967295,"height":0}})", "ok", "the u32 range's ends"},
      {R"({"Physical":{"width":800.5,"height":600}})",
       "invalid type: floating point `800.5`, expected u32", "a physical fraction"},
      {R"({"Physical":{"width":-1,"height":600}})", "invalid value: integer `-1`, expected u32",
       "a negative physical size"},
      {R"({"Physical":{"width":4294967296,"height":1}})",
       "invalid value: integer `4294967296`, expected u32", "above the u32 range"},
      {R"({"Logical":{"width":1}})", "missing field `height`", "a side left out"},
      {R"({"Logical":[1,2,3]})",
       "invalid length 3, expected an object with `width` and `height` or an array [width, "
       "height]",
       "a pair of three"},
      {R"({"Pixels":{"width":1,"height":2}})",
       "unknown variant `Pixels`, expected one of `Logical`, `Physical`", "an unknown unit"},
      {R"({"Logical":[1,2],"Physical":[1,2]})",
       "invalid length 2, expected an object with one key, `Logical` or `Physical`", "two units"},
      {R"([800,600])",
       "invalid type: sequence, expected an object with one key, `Logical` or `Physical`",
       "an unwrapped pair"},
  };
  for (const auto& c : cases) {
    // EXPECT lets the remaining rows run after a mismatch, and the row's `why` tells which one
    // failed.
    EXPECT_EQ(failure(read_size_value(Json::parse(c.json))), c.error) << c.why;
  }
}

// Unlike physical sizes, physical positions may be negative. Logical coordinates take fractions,
// but a number written as text is not converted: in the last row x passes and y is refused.
TEST(PositionValue, PhysicalPositionsAreSigned32BitIntegers) {
  const std::vector<ReadCase> cases = {
      {R"({"Physical":{"x":-20,"y":2147483647}})", "ok", "negative and largest"},
      {R"({"Physical":{"x":2147483648,"y":0}})",
       "invalid value: integer `2147483648`, expected i32", "above the i32 range"},
      {R"({"Physical":{"x":1.5,"y":0}})", "invalid type: floating point `1.5`, expected i32",
       "a fraction"},
      {R"({"Logical":{"x":-1.25,"y":"2"}})", "invalid type: string \"2\", expected f64",
       "a text where a number belongs"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failure(read_position_value(Json::parse(c.json))), c.error) << c.why;
  }
}

TEST(GeometryValues, LogicalValuesScaleWhenMadePhysical) {
  const auto size = *read_size_value(Json::parse(R"({"Logical":{"width":100.4,"height":50}})"));
  // Scaled sides are rounded to the nearest whole number: 100.4 * 2.0 = 200.8 gives 201, where
  // cutting off the fraction would give 200.
  EXPECT_EQ(physical(size, 2.0), (webhost::PhysicalSize{201, 100}));
  const auto exact = *read_size_value(Json::parse(R"({"Physical":[101,51]})"));
  EXPECT_EQ(physical(exact, 2.0), (webhost::PhysicalSize{101, 51})) << "physical is not scaled";
  const auto position = *read_position_value(Json::parse(R"({"Logical":{"x":-10,"y":3}})"));
  // A half moves up here: 3 * 1.5 = 4.5 gives 5, so rounding halves to the even neighbour would
  // fail this line.
  EXPECT_EQ(physical(position, 1.5), (webhost::PhysicalPosition{-15, 5}));
  // Reading a logical size sets no range, so 1e20 and -5 are both accepted. Conversion brings them
  // to the nearest ends of the u32 range, 4294967295 and 0.
  const auto huge = *read_size_value(Json::parse(R"({"Logical":[1e20,-5]})"));
  EXPECT_EQ(physical(huge, 1.0), (webhost::PhysicalSize{4294967295u, 0})) << "kept in range";
}

TEST(SizeLimits, SidesLeftOutOrNullHaveNoLimit) {
  auto limits = read_size_limits(Json::parse(R"({"minWidth":{"Physical":300},"maxHeight":null})"));
  ASSERT_TRUE(limits.ok()) << limits.message();
  // The physical 300 stays 300 at scale 2.0. The null maximum height and the two absent sides all
  // come out empty, which is different from a limit of 0.
  EXPECT_EQ(physical(*limits, 2.0), (webhost::SizeConstraints{300, {}, {}, {}}));
  auto logical = read_size_limits(Json::parse(R"({"maxWidth":{"Logical":10.5}})"));
  // The third place is the maximum width: 10.5 * 2.0 = 21.
  EXPECT_EQ(physical(*logical, 2.0), (webhost::SizeConstraints{{}, {}, 21, {}}));

  // A physical limit is read as i32, while a physical size is read as u32, so the two refusals
  // name different types.
  EXPECT_EQ(failure(read_size_limits(Json::parse(R"({"minWidth":{"Physical":1.5}})"))),
            "invalid type: floating point `1.5`, expected i32");
  EXPECT_EQ(failure(read_size_limits(Json::parse(R"({"minWidth":300})"))),
            "invalid type: integer `300`, expected an object with one key, `Logical` or "
            "`Physical`");
  // A size pair may be an array, but the limits as a whole must be an object with named sides.
  EXPECT_EQ(failure(read_size_limits(Json::parse("[]"))),
            "invalid type: sequence, expected an object with `minWidth`, `minHeight`, `maxWidth` "
            "and `maxHeight`");
}

// Only a value that is not a string is refused. An unknown name such as "pointer" gives the
// default icon without an error, so a misspelled icon name cannot be noticed from the result.
TEST(CursorIcon, NamesMatchAfterLowerCasingAndUnknownNamesAreTheDefault) {
  struct Case {
    const char* json;
    webhost::CursorIcon icon;
  };
  const std::vector<Case> cases = {
      {R"("notallowed")", webhost::CursorIcon::NotAllowed},
      {R"("NotAllowed")", webhost::CursorIcon::NotAllowed},
      {R"("NOTALLOWED")", webhost::CursorIcon::NotAllowed},
      {R"("rowResize")", webhost::CursorIcon::RowResize},
      {R"("pointer")", webhost::CursorIcon::Default},
      {R"("")", webhost::CursorIcon::Default},
  };
  for (const auto& c : cases) {
    auto icon = read_cursor_icon(Json::parse(c.json));
    // ASSERT ends the test here on a refusal, because the next line dereferences the result.
    ASSERT_TRUE(icon.ok()) << c.json;
    EXPECT_EQ(*icon, c.icon) << c.json;
  }
  EXPECT_EQ(failure(read_cursor_icon(Json::parse("9"))),
            "invalid type: integer `9`, expected a string");
}

TEST(WindowValueNames, ResizeDirectionsAndAttentionTypesMatchExactly) {
  EXPECT_EQ(*read_resize_direction(Json::parse(R"("NorthWest")")),
            webhost::ResizeDirection::NorthWest);
  // No lower-casing takes place for these names, in contrast to cursor icons, and an unknown name
  // is an error instead of a default.
  EXPECT_EQ(failure(read_resize_direction(Json::parse(R"("northwest")"))),
            "unknown variant `northwest`, expected one of `East`, `North`, `NorthEast`, "
            "`NorthWest`, `South`, `SouthEast`, `SouthWest`, `West`");
  EXPECT_EQ(*read_attention_request(Json::parse(R"({"type":"Informational"})")),
            webhost::AttentionType::Informational);
  EXPECT_EQ(failure(read_attention_request(Json::parse(R"({"type":"critical"})"))),
            "unknown variant `critical`, expected one of `Critical`, `Informational`");
  // `type` is required, whereas the members of size limits and of a progress state may be left
  // out.
  EXPECT_EQ(failure(read_attention_request(Json::parse("{}"))), "missing field `type`");
  EXPECT_EQ(failure(read_attention_request(Json::parse("1"))),
            "invalid type: integer `1`, expected an object with `type`");
}

TEST(ProgressState, MissingPartsStayUnchangedAndProgressStopsAt100) {
  struct Case {
    const char* json;
    webhost::ProgressState state;
    const char* why;
  };
  using Status = webhost::ProgressStatus;
  const std::vector<Case> cases = {
      {R"({"status":"paused","progress":40})", {Status::Paused, 40}, "both parts"},
      {R"({"progress":250})", {{}, 100}, "above 100 is 100"},
      {R"({"status":null,"progress":null})", {}, "null leaves both unchanged"},
      {"{}", {}, "absent leaves both unchanged"},
  };
  for (const auto& c : cases) {
    auto state = read_progress_state(Json::parse(c.json));
    ASSERT_TRUE(state.ok()) << c.why << ": " << state.message();
    // The whole state is compared, so a part that was absent or null must be empty. A progress of
    // 0 in its place would fail, since that would be a change and not "leave as it is".
    EXPECT_EQ(*state, c.state) << c.why;
  }
  // Only the upper end is capped: 250 becomes 100, but -1 is refused by the u64 read and does not
  // become 0.
  EXPECT_EQ(failure(read_progress_state(Json::parse(R"({"progress":-1})"))),
            "invalid value: integer `-1`, expected u64");
  EXPECT_EQ(failure(read_progress_state(Json::parse(R"({"status":"Normal"})"))),
            "unknown variant `Normal`, expected one of `none`, `normal`, `indeterminate`, "
            "`paused`, `error`");
}

TEST(MonitorRecord, KeysInOrderWithTheWorkArea) {
  // The values are name, size, position, work area position, work area size and scale factor. The
  // work area starts 30 below the monitor's top and is 30 shorter, so swapping it with the full
  // area would show.
  webhost::Monitor monitor{"DP-1", {1920, 1080}, {-1920, 0}, {-1920, 30}, {1920, 1050}, 1.5};
  // Comparing the dumped text also fixes the order of the keys, which comparing parsed objects
  // might not.
  EXPECT_EQ(monitor_json(monitor).dump(),
            R"({"name":"DP-1","size":{"width":1920,"height":1080},"position":{"x":-1920,"y":0},)"
            R"("workArea":{"position":{"x":-1920,"y":30},"size":{"width":1920,"height":1050}},)"
            R"("scaleFactor":1.5})");
  monitor.name.reset();
  EXPECT_TRUE(monitor_json(monitor)["name"].is_null());
}

}  // namespace
}  // namespace commands
