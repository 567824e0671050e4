/*
 * Turns a JSON value into an image by offering it to a fixed list of form readers. Each reader
 * answers empty for "not my form", or a result that ends the search, be it an image or a failure.
 * read_image_argument adds the lookup of the key and the error for a value that no reader took.
 */
#include "commands/image/image_argument.h"

#include <array>
#include <optional>

#include "bridge/args.h"
#include "commands/image/image_resource.h"
#include "commands/resources/resource_tables.h"
#include "webhost/json_decode.h"

namespace commands {

namespace {

constexpr const char* kFoundFilePath = "expected RGBA image data, found a file path";
constexpr const char* kFoundRawBytes = "expected RGBA image data, found raw bytes";

using Taken = std::optional<base::Result<webhost::RgbaImage>>;

// One form of the argument: empty when the value does not have this form, else the image or
// the form's failure.
using Form = Taken (*)(const Call& call, const base::Json& value);

Taken file_path(const Call&, const base::Json& value) {
  if (!value.is_string()) return std::nullopt;
  return base::fail(kFoundFilePath);
}

Taken raw_bytes(const Call&, const base::Json& value) {
  if (!webhost::decode_byte_array(value)) return std::nullopt;
  return base::fail(kFoundRawBytes);
}

Taken resource_id(const Call& call, const base::Json& value) {
  auto id = webhost::decode_u32(value);
  // Not a 32-bit number means another form may fit. Once it is one, an unknown id is a final
  // failure and inline_rgba is not tried.
  if (!id) return std::nullopt;
  auto table = caller_table(call);
  if (!table) return table.error();
  auto image = (*table)->find_as<ImageResource>(*id);
  if (!image) return base::fail(invalid_resource_id(*id));
  // Answers a copy, so the caller's image does not depend on the table entry.
  return image->image();
}

Taken inline_rgba(const Call&, const base::Json& value) {
  if (!value.is_object()) return std::nullopt;
  const auto rgba = value.find("rgba");
  const auto width = value.find("width");
  const auto height = value.find("height");
  if (rgba == value.end() || width == value.end() || height == value.end()) return std::nullopt;
  auto bytes = webhost::decode_byte_array(*rgba);
  auto w = webhost::decode_u32(*width);
  auto h = webhost::decode_u32(*height);
  // A missing or malformed member means "not this form", so the caller reports the general form
  // error instead of naming the member. Other keys in the object are ignored.
  if (!bytes || !w || !h) return std::nullopt;
  return webhost::RgbaImage{*w, *h, std::move(bytes).value()};
}

// The forms in the order they are tried.
constexpr std::array<Form, 4> kForms = {file_path, raw_bytes, resource_id, inline_rgba};

}  // namespace

std::optional<base::Result<webhost::RgbaImage>> read_image_value(const Call& call,
                                                                 const base::Json& value) {
  for (Form form : kForms) {
    // Tests whether the form answered, not whether it succeeded: a failed result stops the loop
    // too.
    if (auto taken = form(call, value)) return taken;
  }
  return std::nullopt;
}

base::Result<webhost::RgbaImage> read_image_argument(const Call& call, std::string_view key) {
  const bridge::Invocation& invocation = call.invocation();
  auto found = bridge::find_required_arg(invocation, key);
  if (!found) return found.error();
  if (auto taken = read_image_value(call, **found)) return std::move(*taken);
  return bridge::invalid_args(invocation.command, key, kNoImageForm);
}

}  // namespace commands
