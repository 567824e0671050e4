#include "webhost/content_type.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace webhost {
namespace {

std::vector<std::uint8_t> bytes(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

using namespace std::string_view_literals;

TEST(ContentTypeTest, ExtensionDecides) {
  struct Case {
    const char* name;
    const char* type;
  };
  const Case cases[] = {
      {"index.html", "text/html"},     {"INDEX.HTML", "text/html"},
      {"app.js", "text/javascript"},   {"lib/mod.mjs", "text/javascript"},
      {"site.css", "text/css"},        {"data.json", "application/json"},
      {"icon.svg", "image/svg+xml"},   {"a.png", "image/png"},
      {"a.jpg", "image/jpeg"},         {"a.jpeg", "image/jpeg"},
      {"a.gif", "image/gif"},          {"a.webp", "image/webp"},
      {"favicon.ico", "image/x-icon"}, {"app.wasm", "application/wasm"},
      {"f.woff", "font/woff"},         {"f.woff2", "font/woff2"},
      {"notes.txt", "text/plain"},     {"archive.tar.json", "application/json"},
  };
  // The content never overrides a known extension.
  const auto png = bytes("\x89PNG\r\n\x1a\n"sv);
  for (const auto& [name, type] : cases) EXPECT_EQ(content_type(name, png), type) << name;
}

TEST(ContentTypeTest, SignatureDecidesWithoutAKnownExtension) {
  struct Case {
    const char* name;
    std::string_view content;
    const char* type;
  };
  const Case cases[] = {
      {"logo", "\x89PNG\r\n\x1a\nrest"sv, "image/png"},
      {"photo.raw", "\xff\xd8\xff\xe0"sv, "image/jpeg"},
      {"anim", "GIF89a..."sv, "image/gif"},
      {"anim", "GIF87a"sv, "image/gif"},
      {"pic", "RIFF\x10\x00\x00\x00WEBPVP8 "sv, "image/webp"},
      {"icon", "\x00\x00\x01\x00\x01\x00"sv, "image/x-icon"},
      {"module",
       "\x00"
       "asm\x01\x00\x00\x00"sv,
       "application/wasm"},
      {"font", "wOF2...."sv, "font/woff2"},
      {"font", "wOFF...."sv, "font/woff"},
      {"doc", "%PDF-1.7"sv, "application/pdf"},
      // A folder name with a dot is not the file's extension.
      {"v1.2/blob", "GIF89a"sv, "image/gif"},
      // Unknown: no extension, an unknown one, empty or short content.
      {"blob", "plain words"sv, "application/octet-stream"},
      {"file.xyz", "plain words"sv, "application/octet-stream"},
      {"file.", ""sv, "application/octet-stream"},
      {"pic", "RIFF"sv, "application/octet-stream"},
      {"png", "\x89PN"sv, "application/octet-stream"},
  };
  for (const auto& [name, content, type] : cases) {
    EXPECT_EQ(content_type(name, bytes(content)), type)
        << name << " " << testing::PrintToString(std::string(content));
  }
}

}  // namespace
}  // namespace webhost
