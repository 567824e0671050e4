#pragma once
// The text side of URL patterns: the canonical form of each component (as the URL parser
// would write it), the dictionary processing shared by patterns and inputs, and the parser of
// the constructor string ("https://*.example.com/:path") into a dictionary.

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/url_pattern.h"

namespace base::url_pattern {

// Each returns the component as a URL holds it, or fails (the component's failure reason) for
// text the component cannot hold. The empty string stays empty.
Result<std::string> canonicalize_protocol(std::string_view value);
Result<std::string> canonicalize_username(std::string_view value);
Result<std::string> canonicalize_password(std::string_view value);
Result<std::string> canonicalize_hostname(std::string_view value);
Result<std::string> canonicalize_ipv6_hostname(std::string_view value);
Result<std::string> canonicalize_port(std::string_view value,
                                      std::optional<std::string_view> protocol = std::nullopt);
Result<std::string> canonicalize_pathname(std::string_view value);
Result<std::string> canonicalize_opaque_pathname(std::string_view value);
Result<std::string> canonicalize_search(std::string_view value);
Result<std::string> canonicalize_hash(std::string_view value);

// Whether a dictionary is a pattern (members stay pattern text; base URL parts are escaped) or
// an input to match (members are canonicalised; unset members are the empty string).
enum class InitType { kPattern, kUrl };

Result<UrlPatternInit> process_init(const UrlPatternInit& init, InitType type);

// True when a hostname pattern is an IPv6 address in brackets: "[", "{[" or "\[" first.
bool is_ipv6_hostname_pattern(std::string_view hostname);

// Splits a constructor string into component patterns. The protocol pattern decides whether an
// authority follows, so the parser asks the pattern compiler (url_pattern.cpp) about it.
Result<UrlPatternInit> parse_constructor_string(std::string_view input);
Result<bool> protocol_pattern_matches_special_scheme(std::string_view protocol_pattern);

}  // namespace base::url_pattern
