#pragma once
// URLs as web browsers parse them (the WHATWG URL Standard's basic URL parser): a value type
// with the component accessors of a browser's URL object, and the parser.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/url_host.h"

namespace base {

class UrlParser;

class Url {
 public:
  // The serialised URL.
  std::string href() const;

  // The scheme, lower case, without ":"; protocol() adds the ":".
  const std::string& scheme() const { return scheme_; }
  std::string protocol() const { return scheme_ + ":"; }
  // Percent-encoded user name and password; empty when absent.
  const std::string& username() const { return username_; }
  const std::string& password() const { return password_; }
  // The serialised host with ":port" when the port is not the scheme's default; empty when the
  // URL has no host.
  std::string host() const;
  // The serialised host alone.
  std::string hostname() const;
  // The port in decimal, empty when absent or the scheme's default.
  std::string port() const;
  std::optional<uint16_t> port_number() const { return port_; }
  // The serialised path: "/a/b", or the opaque path as written ("text" of "data:text").
  std::string pathname() const;
  // "?" and the query, empty when the query is absent or empty; likewise "#" and the fragment.
  std::string search() const;
  std::string hash() const;
  // The serialised origin: "scheme://host[:port]" for http, https, ws, wss and ftp URLs (and
  // for blob URLs whose path is an http or https URL), "null" for every other (opaque) origin.
  std::string origin() const;

  // True for the schemes with special parsing rules: ftp, file, http, https, ws, wss.
  bool is_special() const;
  // True for URLs such as "mailto:a@b" whose path is one opaque string, not segments.
  bool has_opaque_path() const { return opaque_path_; }

  const std::optional<Host>& host_record() const { return host_; }
  // Segments of a path that is not opaque.
  const std::vector<std::string>& path_segments() const { return path_; }
  const std::optional<std::string>& query() const { return query_; }
  const std::optional<std::string>& fragment() const { return fragment_; }

  bool operator==(const Url& other) const { return href() == other.href(); }

 private:
  friend class UrlParser;

  std::string scheme_;
  std::string username_;
  std::string password_;
  std::optional<Host> host_;
  std::optional<uint16_t> port_;
  bool opaque_path_ = false;
  std::string opaque_path_text_;
  std::vector<std::string> path_;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

// Parses `input` (UTF-8; ill-formed sequences read as U+FFFD), resolving it against `base`
// when it is relative. A failure is "invalid URL: <reason>".
Result<Url> parse_url(std::string_view input, const Url* base = nullptr);
// Parses `base_text` first; a failure there is "invalid base URL: <reason>".
Result<Url> parse_url(std::string_view input, std::string_view base_text);

// The default port of a special scheme (none for "file" and for other schemes).
std::optional<uint16_t> default_port(std::string_view scheme);
bool is_special_scheme(std::string_view scheme);

}  // namespace base
