/*
 * Turns the host text of a URL into a Host record, and holds the failure texts that host and URL
 * parsing share. Host text enters at parse_host(): a bracketed host goes through the IPv6 parser,
 * an opaque host is only checked and percent-encoded, and other text is percent-decoded, mapped to
 * ASCII and then read as IPv4 if its last label looks like a number. Addresses are parsed to
 * binary and written out again, so different spellings of one address give the same serialised
 * host. Refusals are reported through url_failure().
 */
#include "base/url_host.h"

#include <unicode/uidna.h>

#include <climits>
#include <memory>
#include <optional>
#include <vector>

#include "base/ascii.h"
#include "base/percent_encode.h"
#include "base/utf8.h"

namespace base {
namespace {

constexpr std::string_view kFailurePrefix = "invalid URL: ";
constexpr std::string_view kBaseFailurePrefix = "invalid base URL: ";

// Indexed by UrlFailure.
constexpr std::string_view kFailureReasons[] = {
    "relative URL without a base",
    "relative URL against a base with an opaque path",
    "missing host",
    "port out of range",
    "invalid port",
    "domain name cannot be mapped to ASCII",
    "forbidden code point in domain",
    "forbidden code point in host",
    "IPv4 address with more than four parts",
    "non-numeric part in IPv4 address",
    "IPv4 address part out of range",
    "unclosed IPv6 address",
    "IPv6 address starts with a single colon",
    "IPv6 address with more than eight pieces",
    "IPv6 address with more than one \"::\"",
    "invalid code point in IPv6 address",
    "IPv6 address with fewer than eight pieces",
    "IPv6 address with too many pieces before its IPv4 part",
    "invalid code point in the IPv4 part of an IPv6 address",
    "IPv4 part of an IPv6 address out of range",
    "IPv4 part of an IPv6 address with fewer than four parts",
};
// Checks the number of texts only. A reason added in the middle of the enum needs its text at the
// same position here, or later reasons get the wrong text.
static_assert(std::size(kFailureReasons) ==
              static_cast<size_t>(UrlFailure::kIpv4InIpv6TooFewParts) + 1);

constexpr int kEof = -1;

// Code points no host may hold; a domain additionally refuses C0 controls, "%" and U+007F.
constexpr std::string_view kForbiddenHostCodePoints{"\0\t\n\r #/:<>?@[\\]^|", 17};

// The set starts with a NUL, so its length is given explicitly; a plain literal would end there
// and the set would be empty.
bool is_forbidden_host_code_point(char c) {
  return kForbiddenHostCodePoints.find(c) != std::string_view::npos;
}

bool is_forbidden_domain_code_point(char c) {
  // Where char is signed, a byte of 0x80 or more is negative and would pass the "<= 0x1F" test
  // without this cast.
  auto u = static_cast<unsigned char>(c);
  return is_forbidden_host_code_point(c) || u <= 0x1F || c == '%' || u == 0x7F;
}

// Returns at least one part, so callers may use back() unchecked: "" gives one empty part and "a."
// gives "a" and "". The parts are views into `text`, which must outlive them.
std::vector<std::string_view> split_on_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// --- Domains -------------------------------------------------------------------------------

struct IdnaCloser {
  void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// ICU's handle is opened on the first call and kept for later ones. If opening fails, the null is
// kept too and is not retried, so idna_to_ascii() then refuses its input.
const UIDNA* url_idna() {
  static const std::unique_ptr<UIDNA, IdnaCloser> idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* opened = uidna_openUTS46(
        UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII, &status);
    if (U_FAILURE(status)) opened = nullptr;
    return std::unique_ptr<UIDNA, IdnaCloser>(opened);
  }();
  return idna.get();
}

// IDNA errors a URL host tolerates: hyphen placement and DNS length limits are not checked.
constexpr uint32_t kIgnoredIdnaErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// Code points whose IDNA mapping changed after Unicode 15.0, the Unicode version of the ICU
// this is built with: rows map [first, last] to `to` + (code point - first), or drop them
// when `to` is kIgnored. Characters assigned after Unicode 15.0 stay unknown to ICU.
constexpr char32_t kIgnored = 0;
struct IdnaUpdate {
  char32_t first;
  char32_t last;
  char32_t to;
};
constexpr IdnaUpdate kIdnaUpdates[] = {
    {0x04C0, 0x04C0, 0x04CF},     {0x10A0, 0x10C5, 0x2D00},   {0x115F, 0x1160, kIgnored},
    {0x17B4, 0x17B5, kIgnored},   {0x180E, 0x180E, kIgnored}, {0x1E9E, 0x1E9E, 0x00DF},
    {0x2061, 0x2063, kIgnored},   {0x206A, 0x206F, kIgnored}, {0x2132, 0x2132, 0x214E},
    {0x2183, 0x2183, 0x2184},     {0x3164, 0x3164, kIgnored}, {0xFFA0, 0xFFA0, kIgnored},
    {0x1D173, 0x1D17A, kIgnored}, {0x2F868, 0x2F868, 0x36FC}, {0x2F874, 0x2F874, 0x5F53},
    {0x2F91F, 0x2F91F, 0x243AB},  {0x2F95F, 0x2F95F, 0x7AEE}, {0x2F9BF, 0x2F9BF, 0x45D7},
};

// Reads the code point at `pos` of valid UTF-8 text and moves `pos` past it.
char32_t next_code_point(std::string_view text, size_t& pos) {
  auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  // The lead byte gives the number of continuation bytes and the mask for its own bits. For E2 84
  // B2, extra is 2 and the mask 0x0F, so cp goes 0x2, 0x84, 0x2132.
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  char32_t cp = lead & (0x3F >> extra);
  for (int i = 0; i < extra && pos < text.size(); ++i) {
    cp = (cp << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
  }
  return cp;
}

// The rows do not overlap, so the first hit is the only one; new rows must keep that.
const IdnaUpdate* find_idna_update(char32_t cp) {
  for (const IdnaUpdate& update : kIdnaUpdates) {
    if (cp >= update.first && cp <= update.last) return &update;
  }
  return nullptr;
}

// Applies kIdnaUpdates to valid UTF-8 text.
std::string apply_idna_updates(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    size_t start = pos;
    char32_t cp = next_code_point(text, pos);
    // The lowest row starts at U+04C0, so smaller code points such as ASCII and Latin letters skip
    // the table scan. A new row below U+0400 would need this bound lowered.
    const IdnaUpdate* update = cp < 0x400 ? nullptr : find_idna_update(cp);
    if (update == nullptr) {
      out.append(text.substr(start, pos - start));
    } else if (update->to != kIgnored) {
      // The offset within the row carries over: U+10A5 is 5 past U+10A0 and becomes U+2D05.
      append_utf8(out, update->to + (cp - update->first));
    }
  }
  return out;
}

std::optional<std::string> idna_to_ascii(std::string_view input) {
  // Ill-formed sequences are replaced first because apply_idna_updates() reads its text as valid
  // UTF-8. The updates must come before ICU, which would otherwise apply its own older mapping.
  const std::string domain = apply_idna_updates(replace_invalid_utf8(input));
  const UIDNA* idna = url_idna();
  // A quarter of INT32_MAX keeps both the input length and the buffer size of twice that plus 16
  // within the int32_t that ICU takes.
  if (idna == nullptr || domain.size() > INT32_MAX / 4) return std::nullopt;
  std::string out(domain.size() * 2 + 16, '\0');
  for (;;) {
    // Both are set afresh in each round: ICU functions do nothing when handed a status that
    // already holds a failure, so the retry after an overflow would fail too.
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    int32_t length =
        uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
                               static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      // On overflow ICU returns the length it needs, so the next round has enough room.
      out.resize(static_cast<size_t>(length));
      continue;
    }
    // ICU reports label problems in info.errors while status still says success, so both must be
    // looked at.
    if (U_FAILURE(status) || (info.errors & ~kIgnoredIdnaErrors) != 0) return std::nullopt;
    out.resize(static_cast<size_t>(length));
    return out;
  }
}

// --- IPv4 ----------------------------------------------------------------------------------

// Values above this are out of range for every part; larger inputs saturate here.
constexpr uint64_t kIpv4NumberCap = uint64_t{1} << 40;

// One part of an IPv4 address: decimal, "0x"/"0X" hexadecimal or "0" octal.
std::optional<uint64_t> parse_ipv4_number(std::string_view input) {
  // An empty part is no number, but a bare "0x" is zero, because its prefix is removed and no
  // digits follow. A lone "0" stays decimal, and "08" is refused since 8 is not an octal digit.
  if (input.empty()) return std::nullopt;
  int radix = 10;
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  uint64_t value = 0;
  for (char c : input) {
    int digit = ascii::hex_value(c);
    if (digit < 0 || digit >= radix) return std::nullopt;
    // Capping after each digit keeps the product far below the 64-bit limit however long the input
    // is. A capped value stays capped, so it still fails the range checks in parse_ipv4().
    value = std::min(value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit),
                     kIpv4NumberCap);
  }
  return value;
}

// --- IPv6 ----------------------------------------------------------------------------------

class Ipv6Parser {
 public:
  explicit Ipv6Parser(std::string_view input) : input_(input) {}

  Result<Ipv6Address> run() {
    if (c() == ':') {
      if (peek(1) != ':') return url_failure(UrlFailure::kIpv6InvalidCompression);
      pointer_ += 2;
      // The zero piece that "::" stands for takes up a slot here, so "::1" stores its 1 at index 1
      // until it is moved to index 7.
      compress_ = ++piece_index_;
    }
    while (c() != kEof) {
      // Tested before each piece is read, which keeps the index used by parse_piece() at 7 or
      // below.
      if (piece_index_ == 8) return url_failure(UrlFailure::kIpv6TooManyPieces);
      // parse_piece() has already consumed the colon after its digits, so a colon here is the
      // second one of "::".
      if (c() == ':') {
        if (compress_) return url_failure(UrlFailure::kIpv6MultipleCompression);
        ++pointer_;
        compress_ = ++piece_index_;
        continue;
      }
      Status piece = parse_piece();
      if (!piece) return piece.error();
      if (ipv4_done_) break;
    }
    if (compress_) {
      // With "::" the piece count needs no check: "1:2:3:4:5:6:7::" reaches 8 with nothing to
      // move, and smaller counts leave zeros to fill the gap.
      move_compressed_pieces();
    } else if (piece_index_ != 8) {
      return url_failure(UrlFailure::kIpv6TooFewPieces);
    }
    return address_;
  }

 private:
  int c() const { return peek(0); }
  int peek(size_t offset) const {
    size_t at = pointer_ + offset;
    // Bytes are returned as 0 to 255, so none of them, not even NUL or 0xFF, can be mistaken for
    // kEof.
    return at < input_.size() ? static_cast<unsigned char>(input_[at]) : kEof;
  }

  // Up to four hex digits, then ":" or the end; or an IPv4 address closing the address.
  Status parse_piece() {
    uint32_t value = 0;
    size_t length = 0;
    while (length < 4 && ascii::hex_value(c()) >= 0) {
      value = value * 16 + static_cast<uint32_t>(ascii::hex_value(c()));
      ++pointer_;
      ++length;
    }
    if (c() == '.') {
      if (length == 0) return url_failure(UrlFailure::kIpv4InIpv6InvalidCodePoint);
      // The digits were read as hexadecimal before the dot showed up, so they are given back and
      // read again as decimal.
      pointer_ -= length;
      ipv4_done_ = true;
      return parse_ipv4_tail();
    }
    if (c() == ':') {
      ++pointer_;
      // A single colon at the end, as in "1:", is refused. In "1::" the second colon follows and
      // run() handles it.
      if (c() == kEof) return url_failure(UrlFailure::kIpv6InvalidCodePoint);
    } else if (c() != kEof) {
      return url_failure(UrlFailure::kIpv6InvalidCodePoint);
    }
    address_[piece_index_++] = static_cast<uint16_t>(value);
    return {};
  }

  // A dotted-decimal IPv4 address filling the last two pieces.
  Status parse_ipv4_tail() {
    // The IPv4 part needs two free pieces, so it can start at index 6 at the latest.
    if (piece_index_ > 6) return url_failure(UrlFailure::kIpv4InIpv6TooManyPieces);
    int numbers_seen = 0;
    while (c() != kEof) {
      if (numbers_seen > 0) {
        if (c() != '.' || numbers_seen >= 4) {
          return url_failure(UrlFailure::kIpv4InIpv6InvalidCodePoint);
        }
        ++pointer_;
      }
      Status part = parse_ipv4_part();
      if (!part) return part;
      ++numbers_seen;
      if (numbers_seen == 2 || numbers_seen == 4) ++piece_index_;
    }
    if (numbers_seen != 4) return url_failure(UrlFailure::kIpv4InIpv6TooFewParts);
    return {};
  }

  // One decimal number of 0 to 255 without leading zeros, shifted into the current piece.
  Status parse_ipv4_part() {
    if (!ascii::is_digit(c())) return url_failure(UrlFailure::kIpv4InIpv6InvalidCodePoint);
    std::optional<uint32_t> part;
    while (ascii::is_digit(c())) {
      auto digit = static_cast<uint32_t>(c() - '0');
      // An unset `part` means no digit has been read, which differs from a zero. "0" is accepted,
      // while the second digit of "01" finds a zero and is refused.
      if (part == 0u) return url_failure(UrlFailure::kIpv4InIpv6InvalidCodePoint);
      part = part ? *part * 10 + digit : digit;
      // Testing after every digit also keeps the next multiplication from overflowing.
      if (*part > 255) return url_failure(UrlFailure::kIpv4InIpv6OutOfRangePart);
      ++pointer_;
    }
    address_[piece_index_] = static_cast<uint16_t>(address_[piece_index_] * 0x100 + *part);
    return {};
  }

  // Moves the pieces after "::" to the end of the address.
  void move_compressed_pieces() {
    // For "1::2:3" compress_ is 2 and piece_index_ is 4, so two pieces move: index 3 goes to 7 and
    // index 2 to 6. Working from the back means each target is either a zero or the piece itself,
    // so nothing is lost.
    size_t swaps = piece_index_ - *compress_;
    size_t index = 7;
    while (index != 0 && swaps > 0) {
      std::swap(address_[index], address_[*compress_ + swaps - 1]);
      --index;
      --swaps;
    }
  }

  std::string_view input_;
  size_t pointer_ = 0;
  Ipv6Address address_{};
  size_t piece_index_ = 0;
  std::optional<size_t> compress_;
  bool ipv4_done_ = false;
};

// Start of the first longest run of two or more zero pieces, or 8 when there is none.
size_t compressed_run_start(const Ipv6Address& address) {
  size_t best_start = 8;
  // Starting at 1 keeps a lone zero piece from being compressed, and the strict comparison below
  // lets the earlier of two equal runs win.
  size_t best_length = 1;
  for (size_t i = 0; i < 8;) {
    size_t end = i;
    while (end < 8 && address[end] == 0) ++end;
    if (end - i > best_length) {
      best_start = i;
      best_length = end - i;
    }
    // A nonzero piece leaves `end` at `i`, so the step of one is what moves the scan forward.
    i = end == i ? i + 1 : end;
  }
  return best_start;
}

// The check runs on the text as written, before encoding. "%" is not in the forbidden set, so
// existing escapes pass, and an empty host is valid and gets the kind kEmpty.
Result<Host> parse_opaque_host(std::string_view input) {
  for (char c : input) {
    if (is_forbidden_host_code_point(c)) return url_failure(UrlFailure::kHostInvalidCodePoint);
  }
  if (input.empty()) return Host{};
  return Host{HostKind::kOpaque, percent_encode(input, PercentEncodeSet::kC0Control)};
}

}  // namespace

Error url_failure(UrlFailure reason) {
  return fail(std::string(kFailurePrefix) +
              std::string(kFailureReasons[static_cast<size_t>(reason)]));
}

Error base_url_failure(const Error& error) {
  std::string_view reason = error.message;
  // Swaps one prefix for the other instead of stacking them: "invalid URL: missing host" becomes
  // "invalid base URL: missing host". A message without the prefix is kept whole.
  if (reason.starts_with(kFailurePrefix)) reason.remove_prefix(kFailurePrefix.size());
  return fail(std::string(kBaseFailurePrefix) + std::string(reason));
}

Result<std::string> domain_to_ascii(std::string_view domain) {
  // ASCII input needs only lower-casing: every other ASCII code point maps to itself, and
  // ASCII labels that claim to be Punycode ("xn--") are accepted as written.
  std::optional<std::string> ascii =
      ascii::is_ascii(domain) ? ascii::lowercase(domain) : idna_to_ascii(domain);
  // The result can be empty even for nonempty input, for instance when all its code points are
  // ignored ones.
  if (!ascii || ascii->empty()) return url_failure(UrlFailure::kDomainToAscii);
  // Checked on the mapped text, because decoding and mapping can bring in characters that the raw
  // host did not show: "a%2Fb" arrives from parse_host() as "a/b" and is refused.
  for (char c : *ascii) {
    if (is_forbidden_domain_code_point(c)) {
      return url_failure(UrlFailure::kDomainInvalidCodePoint);
    }
  }
  return *std::move(ascii);
}

bool ends_in_a_number(std::string_view domain) {
  std::vector<std::string_view> parts = split_on_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  std::string_view last = parts.back();
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) {
    return true;
  }
  return parse_ipv4_number(last).has_value();
}

Result<uint32_t> parse_ipv4(std::string_view input) {
  std::vector<std::string_view> parts = split_on_dots(input);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return url_failure(UrlFailure::kIpv4TooManyParts);
  std::vector<uint64_t> numbers;
  for (std::string_view part : parts) {
    std::optional<uint64_t> number = parse_ipv4_number(part);
    if (!number) return url_failure(UrlFailure::kIpv4NonNumericPart);
    numbers.push_back(*number);
  }
  // All parts but the last are single bytes.
  for (size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return url_failure(UrlFailure::kIpv4OutOfRangePart);
  }
  // The last part fills the bytes the others left: 4 bytes alone, 1 byte after three parts.
  if (numbers.back() >= uint64_t{1} << (8 * (5 - numbers.size()))) {
    return url_failure(UrlFailure::kIpv4OutOfRangePart);
  }
  // For "1.2.772" the last part may use 16 bits; 772 is 3 * 256 + 4, and adding 1 << 24 and 2 <<
  // 16 gives 1.2.3.4. The range checks above keep the fields from overlapping, so the sum fits 32
  // bits.
  uint64_t address = numbers.back();
  for (size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<uint32_t>(address);
}

std::string serialize_ipv4(uint32_t address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift != 0) out += '.';
  }
  return out;
}

Result<Ipv6Address> parse_ipv6(std::string_view input) {
  return Ipv6Parser(input).run();
}

std::string serialize_ipv6(const Ipv6Address& address) {
  static constexpr char kHex[] = "0123456789abcdef";
  size_t compress = compressed_run_start(address);
  std::string out;
  for (size_t i = 0; i < 8; ++i) {
    if (i == compress) {
      // Past the start, the piece before has already written its ":", so one more completes the
      // "::".
      out += i == 0 ? "::" : ":";
      while (i + 1 < 8 && address[i + 1] == 0) ++i;
      continue;
    }
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      int digit = (address[i] >> shift) & 0xF;
      // Leading zeros are dropped but the last digit is always written: 0x00A0 gives "a0" and 0
      // gives "0".
      if (digit != 0 || started || shift == 0) {
        out += kHex[digit];
        started = true;
      }
    }
    if (i != 7) out += ':';
  }
  return out;
}

Result<Host> parse_host(std::string_view input, bool is_opaque) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return url_failure(UrlFailure::kIpv6Unclosed);
    Result<Ipv6Address> address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return address.error();
    return Host{HostKind::kIpv6, "[" + serialize_ipv6(*address) + "]"};
  }
  if (is_opaque) return parse_opaque_host(input);
  // Decoding comes first because the decoded bytes may themselves be ill-formed UTF-8, which is
  // then replaced before the mapping.
  Result<std::string> ascii = domain_to_ascii(replace_invalid_utf8(percent_decode(input)));
  if (!ascii) return ascii.error();
  if (!ends_in_a_number(*ascii)) return Host{HostKind::kDomain, std::move(*ascii)};
  Result<uint32_t> address = parse_ipv4(*ascii);
  if (!address) return address.error();
  return Host{HostKind::kIpv4, serialize_ipv4(*address)};
}

}  // namespace base
