/*
 * Gives access to the icon bytes embedded in the program. The window icon is copied into a new
 * image, while icon files are found by exact name and returned as views of the embedded data.
 */
#include "app/icons.h"

#include <array>
#include <utility>

#include "velmora_app_embedded.h"

namespace app {

namespace {

const std::array<std::pair<std::string_view, std::span<const unsigned char>>, 5>& icon_files() {
  static const std::array<std::pair<std::string_view, std::span<const unsigned char>>, 5> files = {{
      {"icons/32x32.png", embedded::_32x32_png},
      {"icons/128x128.png", embedded::_128x128_png},
      {"icons/128x128@2x.png", embedded::_128x128_2x_png},
      {"icons/icon.icns", embedded::icon_icns},
      {"icons/icon.ico", embedded::icon_ico},
  }};
  return files;
}

}  // namespace

webhost::RgbaImage default_window_icon() {
  const auto& bytes = embedded::default_icon_rgba;
  // At four bytes a pixel, 32 x 32 pixels take 4096 bytes, which the embedded array has to supply.
  return {kDefaultIconSize, kDefaultIconSize, {bytes.begin(), bytes.end()}};
}

std::span<const unsigned char> icon_file(std::string_view path) {
  for (const auto& [name, bytes] : icon_files()) {
    if (name == path) return bytes;
  }
  return {};
}

}  // namespace app
