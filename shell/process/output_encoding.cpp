/*
 * Turns the encoding option into an OutputEncoding, and output bytes into JSON according to its
 * kind. read_output_encoding resolves a label to a name through the kLabels table; decode_output
 * drops a matching byte order mark and passes that name on to decode_text. Strict UTF-8 takes a
 * path of its own, which checks the bytes and keeps them as they are, a leading mark included.
 */
#include "shell/process/output_encoding.h"

#include <algorithm>
#include <array>

#include "base/ascii.h"
#include "shell/process/text_decoders.h"
#include "shell/process/utf8_check.h"

namespace shell::process {

namespace {

struct LabelRow {
  std::string_view label;
  std::string_view name;
};

// The rows must be sorted by label, byte by byte, and the labels be lower-case, or the binary
// search in encoding_for_label misses them.
constexpr LabelRow kLabels[] = {
#include "encoding_labels.inc"
};

struct ByteOrderMark {
  std::string_view name;
  std::string_view bytes;
};
constexpr std::array<ByteOrderMark, 3> kByteOrderMarks = {{
    {"utf-8", "\xEF\xBB\xBF"},
    {"utf-16le", "\xFF\xFE"},
    {"utf-16be", "\xFE\xFF"},
}};

constexpr std::string_view kRawEncoding = "raw";

base::Error unknown_encoding(std::string_view label) {
  return base::fail("unknown encoding " + std::string(label));
}

std::string_view without_bom(std::string_view name, std::string_view bytes) {
  for (const ByteOrderMark& mark : kByteOrderMarks) {
    // Only the mark of the named encoding is dropped: FF FE goes for utf-16le but stays in the
    // input for utf-16be.
    if (mark.name == name && bytes.starts_with(mark.bytes)) return bytes.substr(mark.bytes.size());
  }
  return bytes;
}

base::Json byte_array(std::string_view bytes) {
  base::Json array = base::Json::array();
  // Where char is signed, byte 0xFF would become -1 without the cast; with it the array holds 0 to
  // 255.
  for (char c : bytes) array.push_back(static_cast<unsigned char>(c));
  return array;
}

std::string_view trim_ascii_whitespace(std::string_view text) {
  constexpr std::string_view kWhitespace = "\t\n\f\r ";
  const std::size_t first = text.find_first_not_of(kWhitespace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kWhitespace) - first + 1);
}

}  // namespace

std::optional<std::string_view> encoding_for_label(std::string_view label) {
  std::string key(trim_ascii_whitespace(label));
  for (char& c : key) c = base::ascii::to_lower(c);
  // lower_bound gives the first label not less than the key, which may be a different one, hence
  // the equality test after it.
  const auto found = std::lower_bound(
      std::begin(kLabels), std::end(kLabels), key,
      [](const LabelRow& row, const std::string& wanted) { return row.label < wanted; });
  if (found == std::end(kLabels) || found->label != key) return std::nullopt;
  return found->name;
}

base::Result<OutputEncoding> read_output_encoding(const std::optional<std::string>& encoding) {
  if (!encoding) return OutputEncoding{};
  if (*encoding == kRawEncoding) return OutputEncoding{OutputEncoding::Kind::Raw, {}};
  const auto name = encoding_for_label(*encoding);
  if (!name) return unknown_encoding(*encoding);
  return OutputEncoding{OutputEncoding::Kind::Named, std::string(*name)};
}

base::Result<base::Json> decode_output(const OutputEncoding& encoding, std::string_view bytes) {
  switch (encoding.kind) {
    case OutputEncoding::Kind::Raw:
      return byte_array(bytes);
    case OutputEncoding::Kind::Named: {
      auto text = decode_text(encoding.name, without_bom(encoding.name, bytes));
      if (!text) return unknown_encoding(encoding.name);
      return base::Json(std::move(*text));
    }
    case OutputEncoding::Kind::StrictUtf8:
      break;
  }
  if (auto failure = utf8_error(bytes)) return base::fail(std::move(*failure));
  return base::Json(std::string(bytes));
}

}  // namespace shell::process
