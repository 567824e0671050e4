#pragma once
// The image argument of any command that takes an image (window icons, menu icons). The
// value under the key is tried against these forms in order, the first that fits is taken:
//
//   1. a string, a file path       -> fails "expected RGBA image data, found a file path"
//   2. an array of integers 0..255 -> fails "expected RGBA image data, found raw bytes"
//   3. an unsigned 32-bit number   -> a copy of the image under that id in the calling web
//                                     view's table, else "The resource id N is invalid."
//   4. {rgba: [0..255, ...], width: u32, height: u32} -> that image, as given
//
// Forms 1 and 2 fail because this program decodes no image files. A value of no form fails
// with the argument error "invalid args `KEY` for command `COMMAND`: " + kNoImageForm; a
// missing key or a bytes body fail as every required argument does. The texts of forms 1 to
// 3 are the whole answer. The image is returned as given: check_icon
// (commands/image/icon_check.h) checks its byte count when it becomes an icon.
//
// Usable as a row of an argument table (commands/args.h):
//   arg<&SetIconArgs::icon, read_image_argument>("value")
// and with std::optional<webhost::RgbaImage> for an optional image (absent or null: empty).

#include <optional>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "commands/call.h"
#include "webhost/image.h"

namespace commands {

inline constexpr std::string_view kNoImageForm =
    "data did not match any image form: a file path, raw bytes, a resource id, or an object "
    "with `rgba`, `width` and `height`";

base::Result<webhost::RgbaImage> read_image_argument(const Call& call, std::string_view key);

// The image of a value by the forms above (an image nested in another argument); empty when
// the value has none of the forms.
std::optional<base::Result<webhost::RgbaImage>> read_image_value(const Call& call,
                                                                 const base::Json& value);

}  // namespace commands
