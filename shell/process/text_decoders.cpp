/*
 * Decodes bytes of a named encoding into UTF-8 text. decode_text picks a single-byte table or a
 * row of kDecoders, and run then feeds a fresh decoder one byte at a time, followed by kEnd. A
 * decoder keeps an unfinished sequence in its fields and answers each call with a Step: wait,
 * write code points, report an error or stop. An error can hand bytes back, and run reads those
 * again. Since kEnd is repeated until a decoder finishes, one that reports an error at the end
 * must also clear its unfinished state.
 */
#include "shell/process/text_decoders.h"

#include <array>
#include <cstdint>
#include <utility>

#include "base/utf8.h"
#include "shell/process/encoding_indexes.h"

namespace shell::process {

namespace {

// What the decoders read after the last byte: the end of the input.
constexpr int kEnd = -1;
constexpr char32_t kReplacement = 0xFFFD;

// What a decoder makes of one byte, or of the end of the input.
struct Step {
  enum class Kind { More, Emit, Error, Finished };
  Kind kind = Kind::More;
  // Room for two, because a single Big5 pointer can stand for a letter and its combining mark.
  std::array<char32_t, 2> code_points{};
  int count = 0;    // code points emitted
  int restore = 0;  // bytes handed back to the input, to be read again
};

Step more() {
  return {};
}
Step emit(char32_t code_point) {
  return {Step::Kind::Emit, {code_point, 0}, 1, 0};
}
Step emit_pair(char32_t first, char32_t second) {
  return {Step::Kind::Emit, {first, second}, 2, 0};
}
Step error(int restore = 0) {
  return {Step::Kind::Error, {}, 0, restore};
}
Step finished() {
  return {Step::Kind::Finished, {}, 0, 0};
}

constexpr bool in(int value, int low, int high) {
  return value >= low && value <= high;
}
constexpr bool is_ascii(int byte) {
  return in(byte, 0x00, 0x7F);
}

// A lead byte followed by a byte that makes no character: an ASCII byte is read again on its own.
Step error_restoring_ascii(int byte) {
  // Keeping the ASCII byte means that a quote or line feed after a broken lead byte is not lost; a
  // non-ASCII byte is consumed together with the lead.
  return error(is_ascii(byte) ? 1 : 0);
}

// The end of the input: a sequence left unfinished is one error, then decoding is done.
Step at_end(bool unfinished) {
  return unfinished ? error() : finished();
}

// Callers check the ranges of their bytes first, so the value is never negative and the conversion
// cannot wrap.
std::uint32_t to_pointer(int value) {
  return static_cast<std::uint32_t>(value);
}

// Feeds the bytes, then the end, to `decoder` until it is finished; errors become U+FFFD.
template <typename Decoder>
std::string run(Decoder decoder, std::string_view bytes) {
  std::string out;
  // Only a first estimate: a single input byte can become several UTF-8 bytes, and the string then
  // grows.
  out.reserve(bytes.size());
  std::size_t next = 0;
  while (true) {
    const int byte = next < bytes.size() ? static_cast<unsigned char>(bytes[next]) : kEnd;
    if (byte != kEnd) ++next;
    const Step step = decoder.handle(byte);
    // The byte just read counts among those handed back, but kEnd does not, as it never advanced
    // next. For UTF-8 input E3 41, the error at 41 moves next from 2 to 1, and 41 is then read as
    // "A" after the U+FFFD.
    next -= static_cast<std::size_t>(step.restore);
    switch (step.kind) {
      case Step::Kind::Finished:
        return out;
      case Step::Kind::Error:
        base::append_utf8(out, kReplacement);
        break;
      case Step::Kind::Emit:
        for (int i = 0; i < step.count; ++i) base::append_utf8(out, step.code_points[i]);
        break;
      case Step::Kind::More:
        break;
    }
  }
}

class Utf8Decoder {
 public:
  Step handle(int byte) {
    // Clearing needed_ makes the next kEnd finish; otherwise the same error would be reported
    // forever.
    if (byte == kEnd) return at_end(std::exchange(needed_, 0) != 0);
    if (needed_ == 0) return lead(byte);
    // The refused byte may itself start a character, so it is handed back after the state is
    // reset. The bytes accepted before it are covered by the one error.
    if (!in(byte, lower_, upper_)) {
      *this = Utf8Decoder();
      return error(1);
    }
    // The narrowed bounds set by lead apply to the second byte only; later bytes may be anything
    // from 0x80 to 0xBF.
    lower_ = 0x80;
    upper_ = 0xBF;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    code_point_ = (code_point_ << 6) | static_cast<char32_t>(byte & 0x3F);
    if (++seen_ != needed_) return more();
    const char32_t done = code_point_;
    *this = Utf8Decoder();
    return emit(done);
  }

 private:
  Step lead(int byte) {
    if (is_ascii(byte)) return emit(static_cast<char32_t>(byte));
    // C0 and C1 are left out, as they could only begin overlong forms of ASCII characters.
    if (in(byte, 0xC2, 0xDF)) {
      needed_ = 1;
      code_point_ = static_cast<char32_t>(byte & 0x1F);
    } else if (in(byte, 0xE0, 0xEF)) {
      // After E0 a second byte below A0 would be an overlong form, and after ED one above 9F would
      // give a surrogate.
      if (byte == 0xE0) lower_ = 0xA0;
      if (byte == 0xED) upper_ = 0x9F;
      needed_ = 2;
      code_point_ = static_cast<char32_t>(byte & 0x0F);
    } else if (in(byte, 0xF0, 0xF4)) {
      // After F0 a second byte below 90 would be an overlong form, and after F4 one above 8F would
      // pass U+10FFFF.
      if (byte == 0xF0) lower_ = 0x90;
      if (byte == 0xF4) upper_ = 0x8F;
      needed_ = 3;
      code_point_ = static_cast<char32_t>(byte & 0x07);
    } else {
      return error();
    }
    return more();
  }

  char32_t code_point_ = 0;
  int needed_ = 0;
  int seen_ = 0;
  int lower_ = 0x80;
  int upper_ = 0xBF;
};

template <bool kBigEndian>
class Utf16Decoder {
 public:
  Step handle(int byte) {
    if (byte == kEnd) {
      // A stray byte and an unpaired lead surrogate at the end give one error together, not two.
      const bool unfinished = lead_byte_ != kNone || lead_surrogate_ != 0;
      lead_byte_ = kNone;
      lead_surrogate_ = 0;
      return at_end(unfinished);
    }
    if (lead_byte_ == kNone) {
      lead_byte_ = byte;
      return more();
    }
    const int unit = kBigEndian ? (lead_byte_ << 8) + byte : (byte << 8) + lead_byte_;
    lead_byte_ = kNone;
    if (lead_surrogate_ != 0) {
      const int lead = std::exchange(lead_surrogate_, 0);
      // Both bytes of the unit go back, so a unit that does not complete the pair is decoded on
      // its own; only the lead surrogate is lost.
      if (!in(unit, 0xDC00, 0xDFFF)) return error(2);
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
      return emit(static_cast<char32_t>(0x10000 + ((lead - 0xD800) << 10) + (unit - 0xDC00)));
    }
    if (in(unit, 0xD800, 0xDBFF)) {
      lead_surrogate_ = unit;
      return more();
    }
    if (in(unit, 0xDC00, 0xDFFF)) return error();
    return emit(static_cast<char32_t>(unit));
  }

 private:
  // Zero cannot mark a missing byte here, since 0x00 is an ordinary half of a unit; for
  // lead_surrogate_ it can, as no surrogate is zero.
  static constexpr int kNone = -1;
  int lead_byte_ = kNone;
  int lead_surrogate_ = 0;
};

class SingleByteDecoder {
 public:
  explicit SingleByteDecoder(const SingleByteTable& table) : table_(table) {}

  Step handle(int byte) const {
    if (byte == kEnd) return finished();
    if (is_ascii(byte)) return emit(static_cast<char32_t>(byte));
    // The table covers 0x80 to 0xFF, and a zero entry marks a byte that has no character.
    const char32_t code_point = table_[static_cast<std::size_t>(byte - 0x80)];
    return code_point == 0 ? error() : emit(code_point);
  }

 private:
  // Held by reference, so the table must outlive the decoder.
  const SingleByteTable& table_;
};

// Also the decoder of gbk.
class Gb18030Decoder {
 public:
  Step handle(int byte) {
    if (byte == kEnd) {
      const bool unfinished = first_ != 0 || second_ != 0 || third_ != 0;
      first_ = second_ = third_ = 0;
      return at_end(unfinished);
    }
    // The latest byte is tested first, because the earlier fields are still set when a later one
    // is. Zero means not read yet, which no stored byte can be.
    if (third_ != 0) return fourth_byte(byte);
    if (second_ != 0) {
      if (in(byte, 0x81, 0xFE)) {
        third_ = byte;
        return more();
      }
      first_ = second_ = 0;
      // Only the first byte is given up: 81 30 41 becomes U+FFFD, "0" and "A".
      return error(2);
    }
    if (first_ != 0) return second_byte(byte);
    if (is_ascii(byte)) return emit(static_cast<char32_t>(byte));
    if (byte == 0x80) return emit(0x20AC);
    if (byte == 0xFF) return error();
    first_ = byte;
    return more();
  }

 private:
  Step second_byte(int byte) {
    // A digit in second place opens the four-byte form; it is never the trail of a two-byte
    // character.
    if (in(byte, 0x30, 0x39)) {
      second_ = byte;
      return more();
    }
    const int lead = std::exchange(first_, 0);
    if (!in(byte, 0x40, 0x7E) && !in(byte, 0x80, 0xFE)) return error_restoring_ascii(byte);
    // 0x7F is no trail byte, so the bytes above it move down by one: 7E is position 62 and 80 is
    // position 63, which makes 190 positions per lead.
    const int offset = byte < 0x7F ? 0x40 : 0x41;
    const auto code_point =
        index_code_point(MultiByteIndex::Gb18030, to_pointer((lead - 0x81) * 190 + byte - offset));
    return code_point ? emit(*code_point) : error_restoring_ascii(byte);
  }

  Step fourth_byte(int byte) {
    const int first = std::exchange(first_, 0);
    const int second = std::exchange(second_, 0);
    const int third = std::exchange(third_, 0);
    // The second, third and current bytes are read again. In 81 30 81 41 the first 81 becomes
    // U+FFFD, "0" stands alone, and the second 81 leads a pair with 41.
    if (!in(byte, 0x30, 0x39)) return error(3);
    const int pointer =
        (first - 0x81) * 12600 + (second - 0x30) * 1260 + (third - 0x81) * 10 + byte - 0x30;
    const auto code_point = gb18030_ranges_code_point(to_pointer(pointer));
    return code_point ? emit(*code_point) : error();
  }

  int first_ = 0;
  int second_ = 0;
  int third_ = 0;
};

// Big5 pointers that stand for a letter and a combining mark.
struct Big5Pair {
  std::uint32_t pointer;
  char32_t first;
  char32_t second;
};
constexpr std::array<Big5Pair, 4> kBig5Pairs = {{
    {1133, 0x00CA, 0x0304},
    {1135, 0x00CA, 0x030C},
    {1164, 0x00EA, 0x0304},
    {1166, 0x00EA, 0x030C},
}};

// The shape of Big5 and EUC-KR: an ASCII byte stands alone, a byte 0x81 to 0xFE leads a pair
// that `kTrail` completes (or refuses).
template <Step (*kTrail)(int lead, int byte)>
class PairDecoder {
 public:
  Step handle(int byte) {
    if (byte == kEnd) return at_end(std::exchange(lead_, 0) != 0);
    // The lead is cleared before the trail is judged, so a byte handed back is read as the start
    // of something new.
    if (lead_ != 0) return kTrail(std::exchange(lead_, 0), byte);
    if (is_ascii(byte)) return emit(static_cast<char32_t>(byte));
    if (!in(byte, 0x81, 0xFE)) return error();
    lead_ = byte;
    return more();
  }

 private:
  int lead_ = 0;
};

Step big5_trail(int lead, int byte) {
  if (!in(byte, 0x40, 0x7E) && !in(byte, 0xA1, 0xFE)) return error_restoring_ascii(byte);
  // The trail bytes come in two runs, 63 from 0x40 and 94 from 0xA1. The second offset joins them,
  // so that A1 follows 7E as position 63 of 157.
  const int offset = byte < 0x7F ? 0x40 : 0x62;
  const std::uint32_t pointer = to_pointer((lead - 0x81) * 157 + byte - offset);
  // These pointers need two code points, while the index gives one at most, so they are looked for
  // first. 88 62 gives 7 * 157 + 34 = 1133, the first row.
  for (const Big5Pair& pair : kBig5Pairs) {
    if (pair.pointer == pointer) return emit_pair(pair.first, pair.second);
  }
  const auto code_point = index_code_point(MultiByteIndex::Big5, pointer);
  return code_point ? emit(*code_point) : error_restoring_ascii(byte);
}

Step euc_kr_trail(int lead, int byte) {
  // One unbroken run of 190 trail positions, so a single offset is enough: B0 A1 gives 47 * 190 +
  // 96 = 9026.
  if (!in(byte, 0x41, 0xFE)) return error_restoring_ascii(byte);
  const auto code_point =
      index_code_point(MultiByteIndex::EucKr, to_pointer((lead - 0x81) * 190 + byte - 0x41));
  return code_point ? emit(*code_point) : error_restoring_ascii(byte);
}

using Big5Decoder = PairDecoder<big5_trail>;
using EucKrDecoder = PairDecoder<euc_kr_trail>;

class EucJpDecoder {
 public:
  Step handle(int byte) {
    if (byte == kEnd) return at_end(std::exchange(lead_, 0) != 0);
    // 8E takes one byte and maps it by plain addition, without an index: B1 becomes U+FF71.
    if (lead_ == 0x8E && in(byte, 0xA1, 0xDF)) {
      lead_ = 0;
      return emit(static_cast<char32_t>(0xFF61 - 0xA1 + byte));
    }
    // 8F announces a three-byte character. Its second byte replaces it as the lead, and jis0212_
    // remembers which index the third byte must use.
    if (lead_ == 0x8F && in(byte, 0xA1, 0xFE)) {
      jis0212_ = true;
      lead_ = byte;
      return more();
    }
    if (lead_ != 0) return trail(std::exchange(lead_, 0), std::exchange(jis0212_, false), byte);
    if (is_ascii(byte)) return emit(static_cast<char32_t>(byte));
    if (byte != 0x8E && byte != 0x8F && !in(byte, 0xA1, 0xFE)) return error();
    lead_ = byte;
    return more();
  }

 private:
  static Step trail(int lead, bool jis0212, int byte) {
    // The test of lead catches an 8E or 8F whose next byte did not fit the cases in handle.
    if (!in(lead, 0xA1, 0xFE) || !in(byte, 0xA1, 0xFE)) return error_restoring_ascii(byte);
    const auto code_point =
        index_code_point(jis0212 ? MultiByteIndex::Jis0212 : MultiByteIndex::Jis0208,
                         to_pointer((lead - 0xA1) * 94 + byte - 0xA1));
    return code_point ? emit(*code_point) : error_restoring_ascii(byte);
  }

  int lead_ = 0;
  bool jis0212_ = false;
};

class Iso2022JpDecoder {
 public:
  Step handle(int byte) {
    switch (state_) {
      case State::TrailByte:
        return trail(byte);
      case State::EscapeStart:
        return escape_start(byte);
      case State::Escape:
        return escape(byte);
      default:
        return in_set(byte);
    }
  }

 private:
  // The first four are character sets and the only values output_state_ takes; the last three are
  // positions inside a sequence.
  enum class State { Ascii, Roman, Katakana, LeadByte, TrailByte, EscapeStart, Escape };

  struct Designation {
    int lead;
    int byte;
    State state;
  };
  static constexpr std::array<Designation, 5> kDesignations = {{
      {0x28, 0x42, State::Ascii},
      {0x28, 0x4A, State::Roman},
      {0x28, 0x49, State::Katakana},
      {0x24, 0x40, State::LeadByte},
      {0x24, 0x42, State::LeadByte},
  }};
  static constexpr int kEscape = 0x1B;

  // A byte in one of the character sets (ASCII, Roman, Katakana, or a lead byte).
  Step in_set(int byte) {
    if (byte == kEscape) {
      state_ = State::EscapeStart;
      return more();
    }
    if (byte == kEnd) return finished();
    // Any byte other than an escape counts as content, even a malformed one, so the next
    // designation is not reported as empty.
    output_ = false;
    if (state_ == State::LeadByte) {
      if (!in(byte, 0x21, 0x7E)) return error();
      lead_ = byte;
      state_ = State::TrailByte;
      return more();
    }
    const auto code_point = set_code_point(state_, byte);
    return code_point ? emit(*code_point) : error();
  }

  static std::optional<char32_t> set_code_point(State state, int byte) {
    const bool plain = is_ascii(byte) && byte != 0x0E && byte != 0x0F && byte != kEscape;
    switch (state) {
      case State::Ascii:
        if (plain) return static_cast<char32_t>(byte);
        break;
      case State::Roman:
        // Roman differs from ASCII in two places, the yen sign for 5C and the overline for 7E.
        if (byte == 0x5C) return 0x00A5;
        if (byte == 0x7E) return 0x203E;
        if (plain) return static_cast<char32_t>(byte);
        break;
      case State::Katakana:
        if (in(byte, 0x21, 0x5F)) return static_cast<char32_t>(0xFF61 - 0x21 + byte);
        break;
      default:
        break;
    }
    return std::nullopt;
  }

  Step trail(int byte) {
    // The unfinished character is the error, and the escape itself is already consumed, so
    // decoding goes on with the byte after it.
    if (byte == kEscape) {
      state_ = State::EscapeStart;
      return error();
    }
    // Set before the range check, so that kEnd leaves this state too: it reports one error here,
    // and the repeated kEnd finishes in in_set.
    state_ = State::LeadByte;
    if (!in(byte, 0x21, 0x7E)) return error();
    const auto code_point =
        index_code_point(MultiByteIndex::Jis0208, to_pointer((lead_ - 0x21) * 94 + byte - 0x21));
    return code_point ? emit(*code_point) : error();
  }

  Step escape_start(int byte) {
    if (byte == 0x24 || byte == 0x28) {
      // lead_ now holds the first byte after the escape, which escape matches against
      // kDesignations along with the next one.
      lead_ = byte;
      state_ = State::Escape;
      return more();
    }
    output_ = false;
    state_ = output_state_;
    // The escape becomes U+FFFD and the byte after it is read again in the set that was in force
    // before.
    return error(byte == kEnd ? 0 : 1);
  }

  Step escape(int byte) {
    const int lead = std::exchange(lead_, 0);
    for (const Designation& designation : kDesignations) {
      if (designation.lead != lead || designation.byte != byte) continue;
      // Both change together, since output_state_ is what a later failed escape returns to.
      state_ = output_state_ = designation.state;
      // Two designations in a row, with nothing between them, are an error.
      return std::exchange(output_, true) ? error() : more();
    }
    output_ = false;
    state_ = output_state_;
    // The byte kept in lead_ is always handed back, the current one only when it is a real byte.
    // ESC $ at the end of ASCII text thus becomes U+FFFD and "$".
    return error(byte == kEnd ? 1 : 2);
  }

  State state_ = State::Ascii;
  State output_state_ = State::Ascii;
  int lead_ = 0;
  // True from a completed designation until content or a failed escape follows. It starts false,
  // so a designation at the very beginning is no error.
  bool output_ = false;
};

class ShiftJisDecoder {
 public:
  Step handle(int byte) {
    if (byte == kEnd) return at_end(std::exchange(lead_, 0) != 0);
    if (lead_ != 0) return trail(std::exchange(lead_, 0), byte);
    if (is_ascii(byte) || byte == 0x80) return emit(static_cast<char32_t>(byte));
    if (in(byte, 0xA1, 0xDF)) return emit(static_cast<char32_t>(0xFF61 - 0xA1 + byte));
    if (!in(byte, 0x81, 0x9F) && !in(byte, 0xE0, 0xFC)) return error();
    lead_ = byte;
    return more();
  }

 private:
  // Pointers of the user-defined area, which stand for private-use code points.
  static constexpr int kFirstPrivate = 8836;
  static constexpr int kLastPrivate = 10715;

  static Step trail(int lead, int byte) {
    if (!in(byte, 0x40, 0x7E) && !in(byte, 0x80, 0xFC)) return error_restoring_ascii(byte);
    const int offset = byte < 0x7F ? 0x40 : 0x41;
    // Lead bytes skip A0 to DF, which are not leads; the second offset closes that gap, so 9F is
    // row 30 and E0 is row 31.
    const int lead_offset = lead < 0xA0 ? 0x81 : 0xC1;
    const int pointer = (lead - lead_offset) * 188 + byte - offset;
    // F0 40 gives 47 * 188 = 8836, hence U+E000, and F9 FC gives 10715, hence U+E757. No index is
    // consulted for these.
    if (in(pointer, kFirstPrivate, kLastPrivate)) {
      return emit(static_cast<char32_t>(0xE000 - kFirstPrivate + pointer));
    }
    const auto code_point = index_code_point(MultiByteIndex::Jis0208, to_pointer(pointer));
    return code_point ? emit(*code_point) : error_restoring_ascii(byte);
  }

  int lead_ = 0;
};

// Any input is one error; no input is no text.
class ReplacementDecoder {
 public:
  Step handle(int byte) {
    // The first byte is the error and the second one finishes, so run returns a single U+FFFD
    // without reading the rest.
    if (byte == kEnd || std::exchange(reported_, true)) return finished();
    return error();
  }

 private:
  bool reported_ = false;
};

class UserDefinedDecoder {
 public:
  static Step handle(int byte) {
    if (byte == kEnd) return finished();
    if (is_ascii(byte)) return emit(static_cast<char32_t>(byte));
    // Bytes 80 to FF map in order onto U+F780 to U+F7FF, so each original byte can be recovered
    // from the text.
    return emit(static_cast<char32_t>(0xF780 + byte - 0x80));
  }
};

// Gives the decoders one function signature, which lets kDecoders hold them as plain pointers.
// Each call starts a new decoder, so no state passes from one buffer to the next.
template <typename Decoder>
std::string decode_with(std::string_view bytes) {
  return run(Decoder(), bytes);
}

struct NamedDecoder {
  std::string_view name;
  std::string (*decode)(std::string_view bytes);
};
constexpr std::array<NamedDecoder, 12> kDecoders = {{
    {"utf-8", decode_with<Utf8Decoder>},
    {"utf-16be", decode_with<Utf16Decoder<true>>},
    {"utf-16le", decode_with<Utf16Decoder<false>>},
    {"gbk", decode_with<Gb18030Decoder>},
    {"gb18030", decode_with<Gb18030Decoder>},
    {"big5", decode_with<Big5Decoder>},
    {"euc-jp", decode_with<EucJpDecoder>},
    {"iso-2022-jp", decode_with<Iso2022JpDecoder>},
    {"shift_jis", decode_with<ShiftJisDecoder>},
    {"euc-kr", decode_with<EucKrDecoder>},
    {"replacement", decode_with<ReplacementDecoder>},
    {"x-user-defined", decode_with<UserDefinedDecoder>},
}};

}  // namespace

// Names are compared exactly, so a label must first go through encoding_for_label. The result is
// empty only for a name without a decoder; malformed input still gives text.
std::optional<std::string> decode_text(std::string_view name, std::string_view bytes) {
  if (const SingleByteTable* table = single_byte_index(name)) {
    return run(SingleByteDecoder(*table), bytes);
  }
  for (const NamedDecoder& decoder : kDecoders) {
    if (decoder.name == name) return decoder.decode(bytes);
  }
  return std::nullopt;
}

}  // namespace shell::process
