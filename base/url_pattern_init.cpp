// Canonical component text and dictionary processing for URL patterns.

#include "base/url_pattern_init.h"

#include <algorithm>

#include "base/ascii.h"
#include "base/percent_encode.h"
#include "base/url.h"
#include "base/url_host.h"
#include "base/url_pattern_parser.h"

namespace base::url_pattern {
namespace {

// The URL parser drops every tab and newline of its input before anything else.
std::string without_tab_or_newline(std::string_view value) {
  std::string text(value);
  std::erase_if(text, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
  return text;
}

bool is_c0_control_or_space(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

// Path text to append to "https://dummy.invalid" so that a full parse gives the path that the
// path start state would: "?" and "#" stay in the path, and trailing spaces and controls are
// not trimmed.
std::string path_for_full_parse(std::string_view path) {
  size_t kept = path.size();
  while (kept > 0 && is_c0_control_or_space(path[kept - 1])) --kept;
  std::string out;
  for (char c : path.substr(0, kept)) {
    if (c == '?') {
      out += "%3F";
    } else if (c == '#') {
      out += "%23";
    } else {
      out += c;
    }
  }
  out += percent_encode(path.substr(kept), PercentEncodeSet::kPath);
  return out;
}

}  // namespace

Result<std::string> canonicalize_protocol(std::string_view value) {
  if (value.empty()) return std::string();
  Result<Url> url = parse_url(std::string(value) + "://dummy.test");
  if (!url) return url_pattern_failure(UrlPatternFailure::kInvalidProtocol);
  return url->scheme();
}

Result<std::string> canonicalize_username(std::string_view value) {
  return percent_encode(value, PercentEncodeSet::kUserinfo);
}

Result<std::string> canonicalize_password(std::string_view value) {
  return percent_encode(value, PercentEncodeSet::kUserinfo);
}

// The host of a special URL as the hostname setter reads it: the host ends at "/", "?", "#" or
// "\"; a ":" outside brackets (a port) is refused.
Result<std::string> canonicalize_hostname(std::string_view value) {
  if (value.empty()) return std::string();
  const std::string text = without_tab_or_newline(value);
  bool inside_brackets = false;
  size_t end = 0;
  for (; end < text.size(); ++end) {
    const char c = text[end];
    if (c == ':' && !inside_brackets)
      return url_pattern_failure(UrlPatternFailure::kInvalidHostname);
    if (c == '/' || c == '?' || c == '#' || c == '\\') break;
    if (c == '[') inside_brackets = true;
    if (c == ']') inside_brackets = false;
  }
  if (end == 0) return url_pattern_failure(UrlPatternFailure::kInvalidHostname);
  Result<Host> host = parse_host(std::string_view(text).substr(0, end), false);
  if (!host) return url_pattern_failure(UrlPatternFailure::kInvalidHostname);
  return host->serialized;
}

Result<std::string> canonicalize_ipv6_hostname(std::string_view value) {
  std::string out;
  for (char c : value) {
    const bool hex = ascii::is_hex_digit(static_cast<unsigned char>(c));
    if (!hex && c != '[' && c != ']' && c != ':') {
      return url_pattern_failure(UrlPatternFailure::kInvalidIpv6Hostname);
    }
    out += ascii::to_lower(c);
  }
  return out;
}

// The port setter: leading digits count and the rest is ignored; no digit at all, or a number
// above 65535, is refused. The default port of `protocol` is "".
Result<std::string> canonicalize_port(std::string_view value,
                                      std::optional<std::string_view> protocol) {
  if (value.empty()) return std::string();
  const std::string text = without_tab_or_newline(value);
  uint32_t number = 0;
  size_t digits = 0;
  for (; digits < text.size() && ascii::is_digit(text[digits]); ++digits) {
    number = std::min<uint32_t>(number * 10 + static_cast<uint32_t>(text[digits] - '0'), 65536);
  }
  if (digits == 0 || number > 65535) return url_pattern_failure(UrlPatternFailure::kInvalidPort);
  if (protocol && default_port(*protocol) == number) return std::string();
  return std::to_string(number);
}

// The path of a special URL. A relative path gets a "/-" first so that it parses as one
// segment's continuation, then loses it again.
Result<std::string> canonicalize_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  const bool leading_slash = value.front() == '/';
  const std::string path = without_tab_or_newline((leading_slash ? "" : "/-") + std::string(value));
  Result<Url> url = parse_url("https://dummy.invalid" + path_for_full_parse(path));
  if (!url) return url_pattern_failure(UrlPatternFailure::kInvalidPathname);
  std::string out = url->pathname();
  if (leading_slash) return out;
  return out.size() >= 2 ? out.substr(2) : std::string();
}

// An opaque path ("text" of "data:text"): up to "?" or "#", with only controls and non-ASCII
// percent-encoded; a space right before "?" or "#" is encoded too, as the URL parser does.
Result<std::string> canonicalize_opaque_pathname(std::string_view value) {
  const std::string text = without_tab_or_newline(value);
  const size_t end = std::min(text.find_first_of("?#"), text.size());
  std::string out;
  for (size_t start = 0; start < end;) {
    size_t space = std::min(text.find(' ', start), end);
    append_percent_encoded(out, std::string_view(text).substr(start, space - start),
                           PercentEncodeSet::kC0Control);
    if (space == end) break;
    out += space + 1 == end && end < text.size() ? "%20" : " ";
    start = space + 1;
  }
  return out;
}

Result<std::string> canonicalize_search(std::string_view value) {
  return percent_encode(without_tab_or_newline(value), PercentEncodeSet::kSpecialQuery);
}

Result<std::string> canonicalize_hash(std::string_view value) {
  return percent_encode(without_tab_or_newline(value), PercentEncodeSet::kFragment);
}

bool is_ipv6_hostname_pattern(std::string_view hostname) {
  if (hostname.size() < 2) return false;
  return hostname[0] == '[' || ((hostname[0] == '{' || hostname[0] == '\\') && hostname[1] == '[');
}

// --- Completing an init record: components from the base URL, each one canonical ------------

namespace {

using Member = std::optional<std::string> UrlPatternInit::*;
using I = UrlPatternInit;

bool has_any(const UrlPatternInit& init, std::initializer_list<Member> members) {
  return std::any_of(members.begin(), members.end(),
                     [&](Member m) { return (init.*m).has_value(); });
}

// Text taken from a base URL: a pattern escapes it so that it matches itself.
std::string from_base(std::string_view text, InitType type) {
  return type == InitType::kPattern ? escape_pattern_string(text) : std::string(text);
}

// Each component the dictionary leaves out is taken from the base URL, up to the first one it
// sets (user name and password only for inputs).
void inherit_from_base(const UrlPatternInit& init, const Url& base, InitType type,
                       UrlPatternInit& result) {
  if (!init.protocol) result.protocol = from_base(base.scheme(), type);
  if (type == InitType::kUrl &&
      !has_any(init, {&I::protocol, &I::hostname, &I::port, &I::username})) {
    result.username = from_base(base.username(), type);
  }
  if (type == InitType::kUrl &&
      !has_any(init, {&I::protocol, &I::hostname, &I::port, &I::username, &I::password})) {
    result.password = from_base(base.password(), type);
  }
  if (!has_any(init, {&I::protocol, &I::hostname})) {
    result.hostname = from_base(base.hostname(), type);
  }
  if (!has_any(init, {&I::protocol, &I::hostname, &I::port})) result.port = base.port();
  if (!has_any(init, {&I::protocol, &I::hostname, &I::port, &I::pathname})) {
    result.pathname = from_base(base.pathname(), type);
  }
  if (!has_any(init, {&I::protocol, &I::hostname, &I::port, &I::pathname, &I::search})) {
    result.search = from_base(base.query().value_or(""), type);
  }
  if (!has_any(init, {&I::protocol, &I::hostname, &I::port, &I::pathname, &I::search, &I::hash})) {
    result.hash = from_base(base.fragment().value_or(""), type);
  }
}

bool is_absolute_pathname(std::string_view pathname, InitType type) {
  if (pathname.empty()) return false;
  if (pathname[0] == '/') return true;
  if (type == InitType::kUrl || pathname.size() < 2) return false;
  return (pathname[0] == '\\' || pathname[0] == '{') && pathname[1] == '/';
}

std::string_view without_prefix(std::string_view text, char prefix) {
  if (!text.empty() && text.front() == prefix) text.remove_prefix(1);
  return text;
}

std::string_view without_suffix(std::string_view text, char suffix) {
  if (!text.empty() && text.back() == suffix) text.remove_suffix(1);
  return text;
}

// A pattern keeps its text; an input is canonicalised.
Result<std::string> processed(std::string_view value, InitType type,
                              Result<std::string> (*canonicalize)(std::string_view)) {
  if (type == InitType::kPattern) return std::string(value);
  return canonicalize(value);
}

// A relative pathname is resolved against the base URL's directory.
std::string resolved_pathname(const std::string& pathname, const std::optional<Url>& base,
                              InitType type) {
  if (!base || base->has_opaque_path() || is_absolute_pathname(pathname, type)) return pathname;
  const std::string base_path = from_base(base->pathname(), type);
  const size_t slash = base_path.rfind('/');
  if (slash == std::string::npos) return pathname;
  return base_path.substr(0, slash + 1) + pathname;
}

Result<std::string> processed_pathname(const std::string& pathname,
                                       const std::optional<std::string>& protocol, InitType type) {
  if (type == InitType::kPattern) return pathname;
  const std::string scheme = protocol.value_or("");
  if (scheme.empty() || is_special_scheme(scheme)) return canonicalize_pathname(pathname);
  return canonicalize_opaque_pathname(pathname);
}

// What processing a member needs besides its value.
struct MemberContext {
  const std::optional<Url>& base;
  InitType type;
  const UrlPatternInit& result;  // the members processed so far (protocol comes first)
};

struct MemberStep {
  Member member;
  Result<std::string> (*process)(const std::string& value, const MemberContext& context);
};

const MemberStep kMemberSteps[] = {
    {&I::protocol,
     [](const std::string& value, const MemberContext& context) {
       return processed(without_suffix(value, ':'), context.type, canonicalize_protocol);
     }},
    {&I::username,
     [](const std::string& value, const MemberContext& context) {
       return processed(value, context.type, canonicalize_username);
     }},
    {&I::password,
     [](const std::string& value, const MemberContext& context) {
       return processed(value, context.type, canonicalize_password);
     }},
    {&I::hostname,
     [](const std::string& value, const MemberContext& context) {
       return processed(value, context.type, canonicalize_hostname);
     }},
    {&I::port,
     [](const std::string& value, const MemberContext& context) {
       if (context.type == InitType::kPattern) return Result<std::string>(value);
       return canonicalize_port(value, context.result.protocol.value_or(""));
     }},
    {&I::pathname,
     [](const std::string& value, const MemberContext& context) {
       return processed_pathname(resolved_pathname(value, context.base, context.type),
                                 context.result.protocol, context.type);
     }},
    {&I::search,
     [](const std::string& value, const MemberContext& context) {
       return processed(without_prefix(value, '?'), context.type, canonicalize_search);
     }},
    {&I::hash,
     [](const std::string& value, const MemberContext& context) {
       return processed(without_prefix(value, '#'), context.type, canonicalize_hash);
     }},
};

Status process_members(const UrlPatternInit& init, const std::optional<Url>& base, InitType type,
                       UrlPatternInit& result) {
  const MemberContext context{base, type, result};
  for (const MemberStep& step : kMemberSteps) {
    const std::optional<std::string>& value = init.*step.member;
    if (!value) continue;
    Result<std::string> out = step.process(*value, context);
    if (!out) return out.error();
    result.*step.member = std::move(out).value();
  }
  return {};
}

}  // namespace

Result<UrlPatternInit> process_init(const UrlPatternInit& init, InitType type) {
  UrlPatternInit result;
  if (type == InitType::kUrl) {
    for (const MemberStep& step : kMemberSteps) result.*step.member = "";
  }
  std::optional<Url> base;
  if (init.base_url) {
    Result<Url> parsed = parse_url(*init.base_url);
    if (!parsed) return url_pattern_failure(UrlPatternFailure::kInvalidBaseUrl);
    base = std::move(parsed).value();
    inherit_from_base(init, *base, type, result);
  }
  Status members = process_members(init, base, type, result);
  if (!members) return members.error();
  return result;
}

}  // namespace base::url_pattern
