#pragma once
// Hosts of URLs: domains (mapped to ASCII through IDNA), IPv4 and IPv6 addresses and opaque
// hosts; and the failure texts of URL parsing, which host parsing shares with the URL parser.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace base {

// Why a URL or a host was refused. url_failure() gives the error with its text.
enum class UrlFailure {
  kNoBase,
  kOpaquePathBase,
  kHostMissing,
  kPortOutOfRange,
  kPortInvalid,
  kDomainToAscii,
  kDomainInvalidCodePoint,
  kHostInvalidCodePoint,
  kIpv4TooManyParts,
  kIpv4NonNumericPart,
  kIpv4OutOfRangePart,
  kIpv6Unclosed,
  kIpv6InvalidCompression,
  kIpv6TooManyPieces,
  kIpv6MultipleCompression,
  kIpv6InvalidCodePoint,
  kIpv6TooFewPieces,
  kIpv4InIpv6TooManyPieces,
  kIpv4InIpv6InvalidCodePoint,
  kIpv4InIpv6OutOfRangePart,
  kIpv4InIpv6TooFewParts,
};

// The error "invalid URL: <reason>".
Error url_failure(UrlFailure reason);
// The error "invalid base URL: <reason>" for a base URL whose parse ended in `error`.
Error base_url_failure(const Error& error);

enum class HostKind { kDomain, kIpv4, kIpv6, kOpaque, kEmpty };

struct Host {
  HostKind kind = HostKind::kEmpty;
  // The host as a URL writes it: "example.com", "10.0.0.1", "[::1]", "" for an empty host.
  std::string serialized;

  bool operator==(const Host&) const = default;
};

// Parses the host part of a URL. `is_opaque` is true for URLs of schemes that are not special:
// their hosts are kept (percent-encoded) rather than mapped as domains. `input` is UTF-8.
Result<Host> parse_host(std::string_view input, bool is_opaque);

// Maps a domain to its ASCII form (IDNA with the URL rules: non-transitional, bidi and joiner
// checks, no hyphen, length or STD3 checks), refusing results with forbidden code points.
Result<std::string> domain_to_ascii(std::string_view domain);

// True when the last label of `domain` (ignoring one trailing dot) reads as a number, so
// the host must be an IPv4 address.
bool ends_in_a_number(std::string_view domain);

// IPv4 addresses in every form a URL accepts: one to four parts, decimal, octal ("0" prefix)
// or hexadecimal ("0x" prefix), the last part filling the remaining bytes.
Result<uint32_t> parse_ipv4(std::string_view input);
std::string serialize_ipv4(uint32_t address);

// IPv6 addresses, without the brackets; serialised in lower case with the first longest run
// of two or more zero pieces compressed to "::".
using Ipv6Address = std::array<uint16_t, 8>;
Result<Ipv6Address> parse_ipv6(std::string_view input);
std::string serialize_ipv6(const Ipv6Address& address);

}  // namespace base
