/*
 * Keeps images for a page in the resource table of its web view and answers questions about them
 * by id. new_image stores an ImageResource and answers the id, which size and rgba later resolve
 * through find_image. The two decoding commands exist so that a call gets a clear failure text,
 * and they touch no table.
 */
#include "commands/image/image_commands.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "commands/image/image_resource.h"
#include "commands/resources/resource_tables.h"
#include "webhost/json_decode.h"

namespace commands {

namespace {

constexpr const char* kNoDecoderForBytes =
    "decoding an image from bytes is only supported when the ICO or PNG image support is built "
    "in";
constexpr const char* kNoDecoderForPath =
    "decoding an image from a path is only supported when the ICO or PNG image support is built "
    "in";

// Whether width x height x 4 bytes can be addressed at all. Later uses of the image (icons,
// copies) compute this count, which must not wrap.
bool addressable(std::uint32_t width, std::uint32_t height) {
  // Compares by division, so nothing can wrap. With a 32-bit size_t kMaxPixels is 1073741823; at
  // height 32768 the quotient is 32767, so width 32767 passes and 32768 is refused.
  constexpr std::uint64_t kMaxPixels = std::numeric_limits<std::size_t>::max() / 4;
  // The test for height 0 must come first, as it guards the division; an image without rows needs
  // no bytes.
  return height == 0 || std::uint64_t{width} <= kMaxPixels / height;
}

std::string too_large(std::uint32_t width, std::uint32_t height) {
  return "the image dimensions (" + std::to_string(width) + "x" + std::to_string(height) +
         ") are too large: width x height x 4 bytes do not fit in memory";
}

struct NewArgs {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
constexpr std::array kNewArgs = {
    arg<&NewArgs::rgba, webhost::decode_byte_array>("rgba"),
    arg<&NewArgs::width>("width"),
    arg<&NewArgs::height>("height"),
};

struct FromBytesArgs {
  std::vector<std::uint8_t> bytes;
};
constexpr std::array kFromBytesArgs = {
    arg<&FromBytesArgs::bytes, webhost::decode_byte_array>("bytes"),
};

struct FromPathArgs {
  std::string path;
};
constexpr std::array kFromPathArgs = {
    arg<&FromPathArgs::path>("path"),
};

struct RidArgs {
  ResourceId rid = 0;
};
constexpr std::array kRidArgs = {
    arg<&RidArgs::rid>("rid"),
};

// Shared by the commands that take a rid. An unknown id and an id of another resource kind get the
// same error. The shared_ptr keeps the image alive while the handler reads it.
base::Result<std::shared_ptr<ImageResource>> find_image(const Call& call, ResourceId id) {
  auto table = caller_table(call);
  if (!table) return table.error();
  auto image = (*table)->find_as<ImageResource>(id);
  if (!image) return base::fail(invalid_resource_id(id));
  return image;
}

base::Result<base::Json> new_image(Call& call, const NewArgs& args) {
  // Checked before the table is touched, so refused dimensions leave no resource behind.
  if (!addressable(args.width, args.height)) return base::fail(too_large(args.width, args.height));
  auto table = caller_table(call);
  if (!table) return table.error();
  // The arguments are const here, so the pixel bytes are copied into the resource.
  auto image =
      std::make_shared<ImageResource>(webhost::RgbaImage{args.width, args.height, args.rgba});
  return base::Json((*table)->add(std::move(image)));
}

// The arguments are still read first, so a malformed `bytes` value gets its argument error rather
// than this text.
base::Result<base::Json> from_bytes(Call&, const FromBytesArgs&) {
  return base::fail(kNoDecoderForBytes);
}

base::Result<base::Json> from_path(Call&, const FromPathArgs&) {
  return base::fail(kNoDecoderForPath);
}

base::Result<base::Json> size(Call& call, const RidArgs& args) {
  auto image = find_image(call, args.rid);
  if (!image) return image.error();
  const auto& pixels = (*image)->image();
  return base::Json{{"width", pixels.width}, {"height", pixels.height}};
}

base::Result<base::Json> rgba(Call& call, const RidArgs& args) {
  auto image = find_image(call, args.rid);
  if (!image) return image.error();
  // Builds a JSON array with one number per byte, so a 2x2 image of 16 bytes answers 16 numbers.
  return base::Json((*image)->image().rgba);
}

constexpr CommandDef kCommands[] = {
    command<new_image, kNewArgs>("new", InDefaultSet::Yes),
    command<from_bytes, kFromBytesArgs>("from_bytes", InDefaultSet::Yes),
    command<from_path, kFromPathArgs>("from_path", InDefaultSet::Yes),
    command<rgba, kRidArgs>("rgba", InDefaultSet::Yes),
    command<size, kRidArgs>("size", InDefaultSet::Yes),
};

}  // namespace

const Family& image_family() {
  static const Family family{"image", "core:image", kCommands};
  return family;
}

}  // namespace commands
