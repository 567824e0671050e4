#include "shell/process/text_decoders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/json.h"
#include "shell/process/encoding_indexes.h"

namespace shell::process {
namespace {

// The decoded text as code points, "U+0041 U+FFFD", for readable expectations.
std::string code_points(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      code_point = (code_point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%sU+%04X", out.empty() ? "" : " ",
                  static_cast<unsigned>(code_point));
    out += text;
    i += static_cast<std::size_t>(length);
  }
  return out;
}

std::string decoded(std::string_view encoding, std::string_view bytes) {
  const auto text = decode_text(encoding, bytes);
  return text ? code_points(*text) : "(no decoder)";
}

TEST(TextDecoders, EachDecoderFollowsTheStandardsSteps) {
  const struct {
    const char* encoding;
    std::string bytes;
    const char* code_points;
    const char* why;
  } cases[] = {
      {"utf-8", "\xE2\x82\xAC\xF0\x9F\x98\x80", "U+20AC U+1F600", "three and four bytes"},
      {"utf-8", "\xE0\x80", "U+FFFD U+FFFD", "an overlong start, then a lone continuation"},
      {"utf-8", "\xED\xA0\x80", "U+FFFD U+FFFD U+FFFD", "a surrogate is three errors"},
      {"utf-8", "a\xF0\x9F\x98", "U+0061 U+FFFD", "a sequence cut by the end is one error"},
      {"utf-16le", std::string("\x3D\xD8\x00\xDE", 4), "U+1F600", "a surrogate pair"},
      {"utf-16be", std::string("\xD8\x3D\x00\x41", 4), "U+FFFD U+0041",
       "a lead surrogate without its trail; the unit after it is read again"},
      {"utf-16le", std::string("\x00\xDC", 2), "U+FFFD", "a lone trail surrogate"},
      {"utf-16le", "A", "U+FFFD", "an odd byte at the end"},
      {"windows-1252", "\x80\x81", "U+20AC U+0081", "the index, and a byte it maps to itself"},
      {"iso-8859-8-i", "\xE0", "U+05D0", "iso-8859-8-i reads the index of iso-8859-8"},
      {"gb18030", "\x81\x30\x81\x30", "U+0080", "four bytes: the first range"},
      {"gb18030", "\x90\x30\x81\x30\xE3\x32\x9A\x35", "U+10000 U+10FFFF", "four bytes: the planes"},
      {"gb18030", "\x81\x35\xF4\x37", "U+E7C7", "the one pointer the ranges skip"},
      {"gb18030", "\x84\x31\xA5\x30", "U+FFFD", "four bytes between the ranges and the planes"},
      {"gb18030", "\x81\x7F", "U+FFFD U+007F", "a bad trail byte that is ASCII is read again"},
      {"gb18030", "\x81\x30\x41", "U+FFFD U+0030 U+0041", "a cut four-byte sequence"},
      {"gb18030", "\x81\x30\x81\x41", "U+FFFD U+0030 U+4E04",
       "three bytes then no digit: the last three are read again"},
      {"gb18030", "\xFF", "U+FFFD", "0xFF never starts a sequence"},
      {"big5", "\x88\x62\x88\x64", "U+00CA U+0304 U+00CA U+030C", "pointers for two code points"},
      {"big5", "\x87\x45", "U+27267", "a pointer beyond the first plane"},
      {"big5",
       "\x81\x40"
       "a",
       "U+FFFD U+0040 U+0061",
       "a pointer the index does not hold; its ASCII trail byte is read again"},
      {"euc-jp", "\xA4\xA2\x8E\xA1", "U+3042 U+FF61", "JIS X 0208 and half-width katakana"},
      {"euc-jp", "\x8F\xA2\xAF", "U+02D8", "JIS X 0212 after 0x8F"},
      {"euc-jp", "\x8E\x41", "U+FFFD U+0041", "0x8E before a byte that is no katakana"},
      {"iso-2022-jp", "\x1B$B\x24\x22\x1B(Ba", "U+3042 U+0061", "JIS X 0208, back to ASCII"},
      {"iso-2022-jp", "\x1B(J\x5C\x7E\x1B(I\x21", "U+00A5 U+203E U+FF61", "Roman and Katakana"},
      {"iso-2022-jp", "\x1B$B\x1B(Ba", "U+FFFD U+0061", "two escapes with nothing between"},
      {"iso-2022-jp", "\x1B(Z", "U+FFFD U+0028 U+005A", "an unknown escape is read again"},
      {"iso-2022-jp", "a\x1B", "U+0061 U+FFFD", "an escape cut by the end"},
      {"iso-2022-jp", "\x0E", "U+FFFD", "shift out is no character"},
      {"shift_jis", "\x82\xA0\xA1", "U+3042 U+FF61", "JIS X 0208 and half-width katakana"},
      {"shift_jis", "\xF0\x40", "U+E000", "the user-defined area is private use"},
      {"shift_jis", "\x81\x20", "U+FFFD U+0020", "a bad trail byte that is ASCII is read again"},
      {"euc-kr", "\xB0\xA1", "U+AC00", "a Hangul syllable"},
      {"euc-kr", "\x81", "U+FFFD", "a lead byte cut by the end"},
      {"x-user-defined", "a\x80\xFF", "U+0061 U+F780 U+F7FF", "the high bytes to private use"},
      {"replacement", "", "", "nothing for nothing"},
      {"replacement", "abc", "U+FFFD", "any bytes are one error"},
      {"utf-7", "a", "(no decoder)", "not an encoding of the standard"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decoded(c.encoding, c.bytes), c.code_points) << c.encoding << ": " << c.why;
  }
}

base::Json index_data() {
  std::ifstream file(std::string(VELMORA_TEST_DATA) + "/whatwg/encoding-indexes.json");
  std::stringstream text;
  text << file.rdbuf();
  return base::parse_json(text.str()).value();
}

std::string bytes_of(std::initializer_list<unsigned> values) {
  std::string bytes;
  for (unsigned value : values) bytes.push_back(static_cast<char>(value));
  return bytes;
}

std::string expected_text(const base::Json& code_point) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", code_point.get<unsigned>());
  return text;
}

// The byte sequences of each encoding that reach an index pointer; none where the pointer is
// not reachable (or, for shift_jis, stands for private use instead).
struct IndexUse {
  const char* encoding;
  std::function<std::optional<std::string>(unsigned pointer)> bytes;
};

std::optional<std::string> two_bytes_of_190(unsigned pointer) {
  const unsigned trail = pointer % 190;
  return bytes_of({pointer / 190 + 0x81, trail + (trail < 0x3F ? 0x40 : 0x41)});
}

std::optional<std::string> jis_rows(unsigned pointer, unsigned first, std::string_view prefix) {
  if (pointer >= 94 * 94) return std::nullopt;
  return std::string(prefix) + bytes_of({pointer / 94 + first, pointer % 94 + first});
}

const std::vector<std::pair<const char*, std::vector<IndexUse>>>& index_uses() {
  static const std::vector<std::pair<const char*, std::vector<IndexUse>>> uses = {
      {"gb18030", {{"gb18030", two_bytes_of_190}, {"gbk", two_bytes_of_190}}},
      {"big5",
       {{"big5",
         [](unsigned pointer) -> std::optional<std::string> {
           const unsigned trail = pointer % 157;
           return bytes_of({pointer / 157 + 0x81, trail + (trail < 0x3F ? 0x40 : 0x62)});
         }}}},
      {"euc-kr",
       {{"euc-kr",
         [](unsigned pointer) -> std::optional<std::string> {
           return bytes_of({pointer / 190 + 0x81, pointer % 190 + 0x41});
         }}}},
      {"jis0208",
       {{"euc-jp", [](unsigned pointer) { return jis_rows(pointer, 0xA1, ""); }},
        {"iso-2022-jp", [](unsigned pointer) { return jis_rows(pointer, 0x21, "\x1B$B"); }},
        {"shift_jis",
         [](unsigned pointer) -> std::optional<std::string> {
           if (pointer >= 8836 && pointer <= 10715) return std::nullopt;
           const unsigned lead = pointer / 188;
           const unsigned trail = pointer % 188;
           return bytes_of(
               {lead + (lead < 0x1F ? 0x81 : 0xC1), trail + (trail < 0x3F ? 0x40 : 0x41)});
         }}}},
      {"jis0212", {{"euc-jp", [](unsigned pointer) { return jis_rows(pointer, 0xA1, "\x8F"); }}}},
  };
  return uses;
}

std::optional<MultiByteIndex> multi_byte_index(const std::string& name) {
  const std::pair<const char*, MultiByteIndex> names[] = {
      {"big5", MultiByteIndex::Big5},       {"euc-kr", MultiByteIndex::EucKr},
      {"gb18030", MultiByteIndex::Gb18030}, {"jis0208", MultiByteIndex::Jis0208},
      {"jis0212", MultiByteIndex::Jis0212},
  };
  for (const auto& [known, index] : names) {
    if (name == known) return index;
  }
  return std::nullopt;
}

TEST(EncodingIndexes, EveryIndexEntryDecodesToItsCodePoint) {
  const base::Json data = index_data();
  for (const auto& [name, uses] : index_uses()) {
    const base::Json& index = data.at(name);
    const auto table = multi_byte_index(name);
    ASSERT_TRUE(table.has_value()) << name;
    for (unsigned pointer = 0; pointer <= index.size(); ++pointer) {
      const bool held = pointer < index.size() && !index[pointer].is_null();
      const auto ours = index_code_point(*table, pointer);
      ASSERT_EQ(ours.has_value(), held) << name << " pointer " << pointer;
      if (!held) continue;
      ASSERT_EQ(*ours, index[pointer].get<char32_t>()) << name << " pointer " << pointer;
      for (const IndexUse& use : uses) {
        const auto bytes = use.bytes(pointer);
        if (!bytes) continue;
        ASSERT_EQ(decoded(use.encoding, *bytes), expected_text(index[pointer]))
            << use.encoding << " reaching " << name << " pointer " << pointer;
      }
    }
  }
}

TEST(EncodingIndexes, EveryRangeStartAndSingleByteDecodesToItsCodePoint) {
  const base::Json data = index_data();
  for (const base::Json& range : data.at("gb18030-ranges")) {
    unsigned pointer = range[0].get<unsigned>();
    const unsigned first = pointer / 12600;
    pointer %= 12600;
    const std::string bytes = bytes_of(
        {first + 0x81, pointer / 1260 + 0x30, pointer % 1260 / 10 + 0x81, pointer % 10 + 0x30});
    EXPECT_EQ(decoded("gb18030", bytes), expected_text(range[1])) << range.dump();
  }
  std::size_t single_byte_encodings = 0;
  for (const auto& [name, index] : data.items()) {
    if (index.size() != 128) continue;
    ++single_byte_encodings;
    ASSERT_NE(single_byte_index(name), nullptr) << name;
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
      const base::Json& code_point = index[byte - 0x80];
      EXPECT_EQ(decoded(name, bytes_of({byte})),
                code_point.is_null() ? "U+FFFD" : expected_text(code_point))
          << name << " byte " << byte;
    }
  }
  EXPECT_GT(single_byte_encodings, 20u);
}

}  // namespace
}  // namespace shell::process
