#include "shell/process/output_encoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "base/ascii.h"
#include "shell/process/utf8_check.h"

namespace shell::process {

namespace {

struct LabelRow {
  std::string_view label;
  std::string_view name;
};

constexpr LabelRow kLabels[] = {
#include "encoding_labels.inc"
};

// Encodings whose converter in the conversion library goes by another name, or that behave
// as the Encoding Standard says only under another converter.
constexpr std::array<LabelRow, 5> kConverterNames = {{
    {"gbk", "gb18030"},
    {"iso-8859-8-i", "ISO-8859-8"},
    {"big5", "Big5-HKSCS"},
    {"euc-kr", "windows-949"},
    {"shift_jis", "windows-31j"},
}};

// ISO-8859-16, which the conversion library does not carry: bytes 0xA0 to 0xFF (the bytes
// below stand for the same code point).
constexpr std::array<char16_t, 96> kIso8859_16 = {
    0x00A0, 0x0104, 0x0105, 0x0141, 0x20AC, 0x201E, 0x0160, 0x00A7, 0x0161, 0x00A9, 0x0218, 0x00AB,
    0x0179, 0x00AD, 0x017A, 0x017B, 0x00B0, 0x00B1, 0x010C, 0x0142, 0x017D, 0x201D, 0x00B6, 0x00B7,
    0x017E, 0x010D, 0x0219, 0x00BB, 0x0152, 0x0153, 0x0178, 0x017C, 0x00C0, 0x00C1, 0x00C2, 0x0102,
    0x00C4, 0x0106, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x0110, 0x0143, 0x00D2, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x015A, 0x0170, 0x00D9, 0x00DA, 0x00DB,
    0x00DC, 0x0118, 0x021A, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x0107, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x0111, 0x0144, 0x00F2, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x015B, 0x0171, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0119, 0x021B, 0x00FF,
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

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
constexpr std::string_view kRawEncoding = "raw";

std::string_view converter_name(std::string_view name) {
  for (const LabelRow& row : kConverterNames) {
    if (row.label == name) return row.name;
  }
  return name;
}

std::string_view without_bom(std::string_view name, std::string_view bytes) {
  for (const ByteOrderMark& mark : kByteOrderMarks) {
    if (mark.name == name && bytes.starts_with(mark.bytes)) return bytes.substr(mark.bytes.size());
  }
  return bytes;
}

// Every malformed sequence becomes U+FFFD, whatever the converter's own substitute is.
void substitute_replacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                            UConverterCallbackReason reason, UErrorCode* error) {
  if (reason > UCNV_IRREGULAR) return;
  *error = U_ZERO_ERROR;
  const UChar replacement = 0xFFFD;
  ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};

std::string utf16_to_utf8(const std::vector<UChar>& text, int32_t length) {
  UErrorCode error = U_ZERO_ERROR;
  int32_t needed = 0;
  u_strToUTF8WithSub(nullptr, 0, &needed, text.data(), length, 0xFFFD, nullptr, &error);
  std::string out(static_cast<std::size_t>(needed), '\0');
  error = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), needed, &needed, text.data(), length, 0xFFFD, nullptr, &error);
  return out;
}

base::Result<std::string> convert(std::string_view name, std::string_view bytes) {
  UErrorCode error = U_ZERO_ERROR;
  std::unique_ptr<UConverter, ConverterCloser> converter(
      ucnv_open(std::string(converter_name(name)).c_str(), &error));
  if (U_FAILURE(error)) return base::fail("unknown encoding " + std::string(name));
  ucnv_setToUCallBack(converter.get(), substitute_replacement, nullptr, nullptr, nullptr, &error);
  // At most two UTF-16 units per byte, and one for a final incomplete sequence.
  std::vector<UChar> text(bytes.size() * 2 + 2);
  const int32_t length =
      ucnv_toUChars(converter.get(), text.data(), static_cast<int32_t>(text.size()), bytes.data(),
                    static_cast<int32_t>(bytes.size()), &error);
  if (U_FAILURE(error)) return base::fail(std::string(u_errorName(error)));
  return utf16_to_utf8(text, length);
}

// Appends a code point below U+10000 as UTF-8.
void append_utf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// x-user-defined: ASCII as is, every other byte to U+F780 + (byte - 0x80).
unsigned user_defined(unsigned char byte) {
  return byte < 0x80 ? byte : 0xF780 + (byte - 0x80);
}

unsigned iso_8859_16(unsigned char byte) {
  return byte < 0xA0 ? byte : kIso8859_16[byte - 0xA0];
}

// A single-byte encoding given by its mapping of each byte.
std::string single_byte(std::string_view bytes, unsigned (*map)(unsigned char)) {
  std::string out;
  for (char c : bytes) append_utf8(out, map(static_cast<unsigned char>(c)));
  return out;
}

base::Result<std::string> decode_named(std::string_view name, std::string_view bytes) {
  if (name == "replacement") return std::string(bytes.empty() ? "" : kReplacementCharacter);
  if (name == "x-user-defined") return single_byte(bytes, user_defined);
  if (name == "iso-8859-16") return single_byte(bytes, iso_8859_16);
  return convert(name, without_bom(name, bytes));
}

base::Json byte_array(std::string_view bytes) {
  base::Json array = base::Json::array();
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
  if (!name) return base::fail("unknown encoding " + *encoding);
  return OutputEncoding{OutputEncoding::Kind::Named, std::string(*name)};
}

base::Result<base::Json> decode_output(const OutputEncoding& encoding, std::string_view bytes) {
  switch (encoding.kind) {
    case OutputEncoding::Kind::Raw:
      return byte_array(bytes);
    case OutputEncoding::Kind::Named: {
      auto text = decode_named(encoding.name, bytes);
      if (!text) return text.error();
      return base::Json(std::move(text).value());
    }
    case OutputEncoding::Kind::StrictUtf8:
      break;
  }
  if (auto failure = utf8_error(bytes)) return base::fail(std::move(*failure));
  return base::Json(std::string(bytes));
}

}  // namespace shell::process
