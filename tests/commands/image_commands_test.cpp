/*
 * Covers the image commands, the resource ids they hand out, and the two helpers that window and
 * menu icons rely on. `new` stores an image in the calling web view's resource table and answers
 * with an id, which `size` and `rgba` look up and the `close` command of the resources plugin
 * removes. `read_image_argument` lets another command accept an image in several forms, and
 * `check_icon` later compares byte count and dimensions. Both plugins here are built on the same
 * services, which is why an id made by one can be closed by the other.
 */
#include "commands/image/image_commands.h"

#include <gtest/gtest.h>

#include "commands/image/icon_check.h"
#include "commands/image/image_argument.h"
#include "commands/image/image_resource.h"
#include "commands/resources/resources_commands.h"
#include "tests/commands/command_fixture.h"

namespace commands {
namespace {

class ImageCommandsTest : public CommandTest {
 protected:
  Answer run(const std::string& command, const std::string& body,
             std::shared_ptr<bridge::WebviewHandle> from = nullptr) {
    // With no `from`, the call comes from the fixture's `caller`, labelled `main`, and so uses
    // that web view's resource table.
    return call(*plugin, command, base::Json::parse(body), {}, std::move(from));
  }
  std::string make_2x2() {
    // Two by two pixels at four bytes each make 16 bytes. The result is the id as JSON text, ready
    // to be pasted into the next body; on failure it is the fixture's placeholder text.
    return run("new", R"({"rgba":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16],"width":2,"height":2})")
        .ok_text();
  }

  std::unique_ptr<bridge::Plugin> plugin = make_plugin(image_family(), services);
  std::unique_ptr<bridge::Plugin> resources_plugin = make_plugin(resources_family(), services);
};

TEST_F(ImageCommandsTest, NewSizeRgbaAndCloseTwice) {
  const std::string rid = make_2x2();
  // Only the first character is tested. A number gives `npos` and passes, while the placeholder
  // for a missing JSON answer starts with a parenthesis, gives 0 and stops the test before the id
  // is used.
  ASSERT_NE(rid.find_first_not_of("0123456789"), 0u) << rid;
  EXPECT_EQ(run("size", R"({"rid":)" + rid + "}").ok_text(), R"({"width":2,"height":2})");
  EXPECT_EQ(run("rgba", R"({"rid":)" + rid + "}").ok_text(),
            "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]");

  const auto close_body = base::Json::parse(R"({"rid":)" + rid + "}");
  EXPECT_EQ(call(*resources_plugin, "close", close_body).ok_text(), "null");
  const std::string invalid = "The resource id " + rid + " is invalid.";
  // The first close removed the entry, so a second one fails with the same text that any other use
  // of the id gets.
  EXPECT_EQ(call(*resources_plugin, "close", close_body).error_text(), invalid);
  EXPECT_EQ(run("size", R"({"rid":)" + rid + "}").error_text(), invalid);
}

TEST_F(ImageCommandsTest, AnIdIsFoundOnlyByTheWebviewThatMadeIt) {
  const std::string rid = make_2x2();
  auto other = std::make_shared<RecordingWebview>("other");
  // A foreign id gets the same text as a closed one, so the other web view cannot learn that the
  // id exists elsewhere.
  const std::string invalid = "The resource id " + rid + " is invalid.";
  EXPECT_EQ(run("size", R"({"rid":)" + rid + "}", other).error_text(), invalid);
  EXPECT_EQ(call(*resources_plugin, "close", base::Json::parse(R"({"rid":)" + rid + "}"), {}, other)
                .error_text(),
            invalid);
  // The refused `close` from the other web view must have left the owner's image in place.
  EXPECT_EQ(run("size", R"({"rid":)" + rid + "}").ok_text(), R"({"width":2,"height":2})");
}

TEST_F(ImageCommandsTest, ArgumentsAndRefusals) {
  struct Case {
    const char* command;
    const char* body;
    const char* error;
    const char* why;
  };
  // Four rows fail while an argument is read and carry the argument prefix; the others fail later,
  // in the command itself, and answer with a bare text. For the overflowing size, 4294967295
  // squared is 18446744065119617025, which still fits 64 bits, but four times that does not. The
  // byte list is empty there, so the dimensions alone cause the refusal.
  const std::vector<Case> cases = {
      {"new", R"({"rgba":[0,256],"width":1,"height":1})",
       "invalid args `rgba` for command `new`: invalid value: integer `256`, expected u8",
       "a byte above 255"},
      {"new", R"({"rgba":"abc","width":1,"height":1})",
       "invalid args `rgba` for command `new`: invalid type: string \"abc\", expected a sequence",
       "bytes as text"},
      {"new", R"({"rgba":[],"width":4294967296,"height":1})",
       "invalid args `width` for command `new`: invalid value: integer `4294967296`, expected u32",
       "a width beyond 32 bits"},
      {"new", R"({"rgba":[],"width":1})",
       "invalid args `height` for command `new`: command new missing required key height",
       "no height"},
      {"new", R"({"rgba":[],"width":4294967295,"height":4294967295})",
       "the image dimensions (4294967295x4294967295) are too large: width x height x 4 bytes do "
       "not fit in memory",
       "a byte count that overflows"},
      {"from_bytes", R"({"bytes":[137,80,78,71]})",
       "decoding an image from bytes is only supported when the ICO or PNG image support is "
       "built in",
       "no decoder"},
      {"from_path", R"({"path":"/tmp/icon.png"})",
       "decoding an image from a path is only supported when the ICO or PNG image support is "
       "built in",
       "no decoder"},
      {"size", R"({"rid":"1"})",
       "invalid args `rid` for command `size`: invalid type: string \"1\", expected u32",
       "an id as text"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.command, c.body).error_text(), c.error) << c.why;
  }
}

// A second resource type, put in the same table as the images. It differs from them by `kKind`,
// which a lookup can compare before it treats the entry as an image.
struct Menu final : Resource {
  static constexpr std::string_view kKind = "menu";
  std::string_view kind() const override { return kKind; }
};

TEST_F(ImageCommandsTest, AnIdOfAnotherKindIsNotAnImage) {
  // The entry goes into the table of `main`, the web view the call comes from, so the id does
  // exist there and the refusal can only come from its kind.
  const ResourceId id = resources.webview("main")->add(std::make_shared<Menu>());
  EXPECT_EQ(run("rgba", R"({"rid":)" + std::to_string(id) + "}").error_text(),
            "The resource id " + std::to_string(id) + " is invalid.");
}

// A command that takes an image the way window and menu icons do.
struct IconArgs {
  webhost::RgbaImage icon;
  std::optional<webhost::RgbaImage> badge;
};
// One reader serves both rows: the required `icon` refuses null, while the optional `badge` takes
// a null or missing key as no image.
constexpr std::array kIconArgs = {
    arg<&IconArgs::icon, read_image_argument>("icon"),
    arg<&IconArgs::badge, read_image_argument>("badge"),
};
// Reports the sizes separately, so a test can see an image whose byte count does not match its
// width and height.
base::Result<base::Json> show_icon(Call&, const IconArgs& args) {
  return base::Json{{"width", args.icon.width},
                    {"height", args.icon.height},
                    {"bytes", args.icon.rgba.size()},
                    {"badge", args.badge.has_value()}};
}
constexpr CommandDef kIconCommands[] = {command<show_icon, kIconArgs>("set_icon")};
const Family kIconFamily{"icon", "", kIconCommands};

TEST_F(ImageCommandsTest, TheImageArgumentTriesItsFormsInOrder) {
  const std::string rid = make_2x2();
  auto icon = make_plugin(kIconFamily, services);
  struct Case {
    std::string body;
    std::string answer;  // the JSON answer or the failure text
    const char* why;
  };
  const std::string no_form =
      "invalid args `icon` for command `set_icon`: data did not match any image form: a file "
      "path, raw bytes, a resource id, or an object with `rgba`, `width` and `height`";
  // A text counts as a path and a list of byte values as encoded bytes, and both are recognised
  // but refused because RGBA data is wanted. A number is tried as an id and an object as inline
  // pixels. `[1,300]` fits no form, since 300 is not a byte, and so gets the general text. An
  // unknown id such as 7 did match a form, so it keeps the lookup's own error.
  const std::vector<Case> cases = {
      {R"({"icon":"icon.png"})", "expected RGBA image data, found a file path", "a path"},
      {R"({"icon":[1,2,3]})", "expected RGBA image data, found raw bytes", "encoded bytes"},
      {R"({"icon":[]})", "expected RGBA image data, found raw bytes", "no bytes are bytes too"},
      {R"({"icon":)" + rid + "}", R"({"width":2,"height":2,"bytes":16,"badge":false})",
       "an image resource"},
      {R"({"icon":7})", "The resource id 7 is invalid.", "an id the table lacks"},
      {R"({"icon":{"rgba":[1,2,3,4],"width":1,"height":1},"badge":null})",
       R"({"width":1,"height":1,"bytes":4,"badge":false})", "inline, optional badge null"},
      {R"({"icon":{"rgba":[1,2,3],"width":5,"height":1},"badge":)" + rid + "}",
       R"({"width":5,"height":1,"bytes":3,"badge":true})",
       "inline bytes are not checked here; an id as the optional badge"},
      {R"({"icon":[1,300]})", no_form, "not bytes, not an id, not an object"},
      {R"({"icon":-1})", no_form, "a number that is no id"},
      {R"({"icon":1.5})", no_form, "a fraction"},
      {R"({"icon":{"rgba":[1],"width":1}})", no_form, "an object without height"},
      {R"({"icon":{"rgba":[1],"width":1,"height":-1}})", no_form, "a negative height"},
      {R"({"icon":null})", no_form, "null for a required image"},
      {R"({"icon":true})", no_form, "a boolean"},
      {R"({})",
       "invalid args `icon` for command `set_icon`: command set_icon missing required key "
       "icon",
       "no key"},
      {R"({"icon":"x","badge":"y"})", "expected RGBA image data, found a file path",
       "the first failing row answers"},
  };
  for (const auto& c : cases) {
    auto answer = call(*icon, "set_icon", base::Json::parse(c.body));
    // Folds success and failure into one text, so that a single `answer` column can hold either.
    EXPECT_EQ(answer.result && std::holds_alternative<bridge::JsonText>(*answer.result)
                  ? answer.ok_text()
                  : answer.error_text(),
              c.answer)
        << c.why;
  }
  // A raw bytes body is not taken as the image itself: the argument is still looked up by key, and
  // bytes have none.
  auto bytes = call(*icon, "set_icon", bridge::Bytes{1, 2});
  EXPECT_EQ(bytes.error_text(),
            "invalid args `icon` for command `set_icon`: command set_icon expected a value for key "
            "icon but the IPC call used a bytes payload");
}

TEST(IconCheck, TheByteCountMustFitTheDimensions) {
  struct Case {
    webhost::RgbaImage image;
    const char* error;  // empty: accepted
  };
  // The checks run in order. Fifteen bytes leave a remainder of 3 when divided by 4 and fail
  // first. Sixteen bytes are 4 pixels, which is not the 6 that 3x2 needs. The last row shows that
  // the pixel count is multiplied in 64 bits: in 32 bits the product would wrap to 1 and match the
  // single pixel supplied.
  const std::vector<Case> cases = {
      {{2, 2, std::vector<std::uint8_t>(16)}, ""},
      {{2, 2, std::vector<std::uint8_t>(15)},
       "The length of the `rgba` argument (15) isn't divisible by 4, making it impossible to "
       "interpret as 32bpp RGBA pixels."},
      {{3, 2, std::vector<std::uint8_t>(16)},
       "The specified dimensions (3x2) don't match the number of pixels supplied by the `rgba` "
       "argument (4). For those dimensions, the expected pixel count is 6."},
      {{4294967295u, 4294967295u, std::vector<std::uint8_t>(4)},
       "The specified dimensions (4294967295x4294967295) don't match the number of pixels "
       "supplied by the `rgba` argument (1). For those dimensions, the expected pixel count is "
       "18446744065119617025."},
  };
  for (const auto& c : cases) {
    const auto checked = check_icon(c.image);
    EXPECT_EQ(checked ? "" : checked.message(), c.error);
  }
}

}  // namespace
}  // namespace commands
