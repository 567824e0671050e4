// Decodes bytes with the decoder the first byte picks. Any input must end in valid UTF-8 (bad
// sequences become U+FFFD, never a failure or a hang); the single-byte decoders give one code
// point per byte; and text of plain ASCII (no escape or shift bytes) comes out unchanged from
// every decoder whose encoding is ASCII-compatible.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/process/encoding_indexes.h"
#include "shell/process/text_decoders.h"
#include "shell/process/utf8_check.h"

namespace {

constexpr std::array<std::string_view, 40> kEncodings = {
    "utf-8",        "ibm866",       "iso-8859-2",   "iso-8859-3",     "iso-8859-4",
    "iso-8859-5",   "iso-8859-6",   "iso-8859-7",   "iso-8859-8",     "iso-8859-8-i",
    "iso-8859-10",  "iso-8859-13",  "iso-8859-14",  "iso-8859-15",    "iso-8859-16",
    "koi8-r",       "koi8-u",       "macintosh",    "windows-874",    "windows-1250",
    "windows-1251", "windows-1252", "windows-1253", "windows-1254",   "windows-1255",
    "windows-1256", "windows-1257", "windows-1258", "x-mac-cyrillic", "gbk",
    "gb18030",      "big5",         "euc-jp",       "iso-2022-jp",    "shift_jis",
    "euc-kr",       "replacement",  "utf-16be",     "utf-16le",       "x-user-defined",
};

bool ascii_compatible(std::string_view name) {
  return !name.starts_with("utf-16") && name != "replacement";
}

bool plain_ascii(std::string_view bytes) {
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x7F || byte == 0x0E || byte == 0x0F || byte == 0x1B) return false;
  }
  return true;
}

std::size_t code_point_count(std::string_view utf8) {
  std::size_t count = 0;
  for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view name = kEncodings[data[0] % kEncodings.size()];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto text = shell::process::decode_text(name, bytes);
  if (!text) std::abort();
  if (shell::process::utf8_error(*text)) std::abort();
  const bool single_byte = shell::process::single_byte_index(name) != nullptr;
  if ((single_byte || name == "x-user-defined") && code_point_count(*text) != bytes.size()) {
    std::abort();
  }
  if (ascii_compatible(name) && plain_ascii(bytes) && *text != bytes) std::abort();
  return 0;
}
