/*
 * Copies RGBA pixels into a 32-bit bitmap in the byte order GDI expects, and builds icons from
 * such bitmaps. rgba_bitmap writes straight into the memory of a DIB section; icon_from_rgba calls
 * it with straight alpha, pairs the result with a mask and keeps neither bitmap once the icon is
 * made.
 */
#include "platform/win32/rgba_icon.h"

#include <cstring>

namespace platform::win32 {

HBITMAP rgba_bitmap(const webhost::RgbaImage& image, Alpha alpha) {
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof(header);
  header.bV5Width = static_cast<LONG>(image.width);
  // A negative height makes the bitmap top-down, so the copy below can run straight through
  // without flipping rows.
  header.bV5Height = -static_cast<LONG>(image.height);
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00ff0000;
  header.bV5GreenMask = 0x0000ff00;
  header.bV5BlueMask = 0x000000ff;
  header.bV5AlphaMask = 0xff000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!bitmap) return nullptr;
  auto* out = static_cast<std::uint8_t*>(bits);
  const auto scaled = [&](std::uint8_t colour, std::uint8_t opacity) {
    // Premultiplying rounds down: colour 200 at opacity 128 gives 200 * 128 / 255 = 100.
    return alpha == Alpha::Straight ? colour : static_cast<std::uint8_t>(colour * opacity / 255);
  };
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    const std::uint8_t opacity = image.rgba[i + 3];
    // The masks above put blue in the lowest byte, so red and blue change places.
    out[i] = scaled(image.rgba[i + 2], opacity);
    out[i + 1] = scaled(image.rgba[i + 1], opacity);
    out[i + 2] = scaled(image.rgba[i], opacity);
    out[i + 3] = opacity;
  }
  return bitmap;
}

HICON icon_from_rgba(const webhost::RgbaImage& image) {
  if (!image.valid()) return nullptr;
  HBITMAP colour = rgba_bitmap(image, Alpha::Straight);
  if (!colour) return nullptr;
  // The mask is unused where the colour bitmap has alpha, but the system wants one.
  HBITMAP mask =
      CreateBitmap(static_cast<int>(image.width), static_cast<int>(image.height), 1, 1, nullptr);
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = colour;
  info.hbmMask = mask;
  HICON icon = mask ? CreateIconIndirect(&info) : nullptr;
  // CreateIconIndirect copies both bitmaps, so they are deleted whether or not it made an icon.
  DeleteObject(colour);
  if (mask) DeleteObject(mask);
  return icon;
}

}  // namespace platform::win32
