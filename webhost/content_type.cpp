/*
 * Picks a content type from two fixed tables, one keyed by file extension and one by leading
 * bytes. The extension is tried first and the content is looked at only when the name has no
 * extension or an unlisted one, so PNG bytes named "a.txt" are served as text/plain. The returned
 * views point at string literals, so they stay valid for the life of the program.
 */
#include "webhost/content_type.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "base/ascii.h"

namespace webhost {

namespace {

struct ExtensionType {
  std::string_view extension;  // lower case, without the dot
  std::string_view type;
};

constexpr ExtensionType kExtensionTypes[] = {
    {"html", "text/html"},
    {"htm", "text/html"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"cjs", "text/javascript"},
    {"css", "text/css"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"webmanifest", "application/manifest+json"},
    {"xml", "application/xml"},
    {"txt", "text/plain"},
    {"csv", "text/csv"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"avif", "image/avif"},
    {"ico", "image/x-icon"},
    {"bmp", "image/bmp"},
    {"wasm", "application/wasm"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"pdf", "application/pdf"},
    {"mp3", "audio/mpeg"},
    {"wav", "audio/wav"},
    {"ogg", "audio/ogg"},
    {"mp4", "video/mp4"},
    {"webm", "video/webm"},
};

// A file signature: these bytes at this offset.
struct Signature {
  // Counted from the start of the content; not every signature begins at 0, as "WEBP" is looked
  // for at byte 8.
  std::size_t offset;
  std::string_view bytes;
  std::string_view type;
};

using namespace std::string_view_literals;

// The sv suffix keeps zero bytes. Without it the icon signature would end at its first zero,
// become empty and match any content. The wasm literal is split because "\x00a" would be read as
// one longer hex escape.
constexpr Signature kSignatures[] = {
    {0, "\x89PNG\r\n\x1a\n"sv, "image/png"},
    {0, "\xff\xd8\xff"sv, "image/jpeg"},
    {0, "GIF87a"sv, "image/gif"},
    {0, "GIF89a"sv, "image/gif"},
    {8, "WEBP"sv, "image/webp"},
    {0, "\x00\x00\x01\x00"sv, "image/x-icon"},
    {0,
     "\x00"
     "asm"sv,
     "application/wasm"},
    {0, "wOFF"sv, "font/woff"},
    {0, "wOF2"sv, "font/woff2"},
    {0, "%PDF-"sv, "application/pdf"},
};

// The extension of the last path segment, lower case; nothing when it has none.
std::optional<std::string> extension_of(std::string_view file_name) {
  const auto slash = file_name.rfind('/');
  // Only the last segment counts, so the dot in "v1.2/readme" is not taken for the start of an
  // extension.
  const std::string_view segment =
      slash == std::string_view::npos ? file_name : file_name.substr(slash + 1);
  const auto dot = segment.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  // A name ending in a dot gives an empty extension, which no table entry has, so the content
  // decides.
  return base::ascii::lowercase(segment.substr(dot + 1));
}

std::optional<std::string_view> type_by_extension(std::string_view file_name) {
  const auto extension = extension_of(file_name);
  if (!extension) return std::nullopt;
  const auto found =
      std::find_if(std::begin(kExtensionTypes), std::end(kExtensionTypes),
                   [&](const ExtensionType& entry) { return entry.extension == *extension; });
  if (found == std::end(kExtensionTypes)) return std::nullopt;
  return found->type;
}

bool matches(const Signature& signature, std::span<const std::uint8_t> content) {
  // std::equal below bounds only the signature's range, so short content must be turned away
  // first: "WEBP" at offset 8 needs at least 12 bytes.
  if (content.size() < signature.offset + signature.bytes.size()) return false;
  // char may be signed, in which case 0x89 would be negative and never equal the byte 137; the
  // cast compares both sides as unsigned.
  return std::equal(
      signature.bytes.begin(), signature.bytes.end(),
      content.begin() + static_cast<std::ptrdiff_t>(signature.offset),
      [](char expected, std::uint8_t byte) { return static_cast<std::uint8_t>(expected) == byte; });
}

std::optional<std::string_view> type_by_signature(std::span<const std::uint8_t> content) {
  const auto found =
      std::find_if(std::begin(kSignatures), std::end(kSignatures),
                   [&](const Signature& signature) { return matches(signature, content); });
  if (found == std::end(kSignatures)) return std::nullopt;
  return found->type;
}

}  // namespace

std::string_view content_type(std::string_view file_name, std::span<const std::uint8_t> content) {
  if (auto type = type_by_extension(file_name)) return *type;
  if (auto type = type_by_signature(content)) return *type;
  return kUnknownContentType;
}

}  // namespace webhost
