#pragma once
// An image the page holds by resource id: width, height and RGBA bytes, kept as given (the
// byte count is checked only when the image becomes an icon, commands/image/icon_check.h).
// Immutable once made, so it is read without a lock; users take copies of the pixels.

#include <memory>
#include <string_view>

#include "commands/resources/resource.h"
#include "webhost/image.h"

namespace commands {

class ImageResource final : public Resource {
 public:
  static constexpr std::string_view kKind = "image";

  explicit ImageResource(webhost::RgbaImage image) : image_(std::move(image)) {}
  std::string_view kind() const override { return kKind; }
  const webhost::RgbaImage& image() const { return image_; }

 private:
  const webhost::RgbaImage image_;
};

}  // namespace commands
