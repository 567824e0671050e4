/*
 * Parses URL text, alone or against a base URL, into a Url, and prints a Url or its parts back as
 * text. The parser is a state machine: run feeds one byte at a time to the handler of the current
 * state, which fills in the Url, collects bytes in a shared buffer, and picks the next state or
 * reports a failure. Handlers may also move the read position back, so that a later state reads
 * the same bytes again. The accessors at the end rebuild text from the stored parts, which the
 * parser has already encoded and normalised.
 */
#include "base/url.h"

#include <array>
#include <cstddef>

#include "base/ascii.h"
#include "base/percent_encode.h"

namespace base {
namespace {

// Lies outside 0 to 255, the range of the input bytes, so no byte can be mistaken for the end.
constexpr int kEof = -1;

struct SpecialScheme {
  std::string_view name;
  std::optional<uint16_t> default_port;
};

constexpr SpecialScheme kSpecialSchemes[] = {
    {"ftp", 21}, {"file", std::nullopt}, {"http", 80}, {"https", 443}, {"ws", 80}, {"wss", 443},
};

// Schemes whose URLs have a tuple origin (scheme, host, port); every other origin is opaque.
constexpr std::string_view kTupleOriginSchemes[] = {"ftp", "http", "https", "ws", "wss"};
// Schemes of the URL inside a blob URL's path from which the blob URL takes its origin.
constexpr std::string_view kBlobInnerOriginSchemes[] = {"http", "https", "file"};

// The comparison is exact, so callers pass the scheme in lower case, as the parser stores it. The
// result points into the static table, or is null for other schemes.
const SpecialScheme* find_special_scheme(std::string_view scheme) {
  for (const SpecialScheme& special : kSpecialSchemes) {
    if (special.name == scheme) return &special;
  }
  return nullptr;
}

template <size_t N>
bool contains(const std::string_view (&list)[N], std::string_view value) {
  for (std::string_view item : list) {
    if (item == value) return true;
  }
  return false;
}

bool is_scheme_code_point(int c) {
  return ascii::is_alpha(c) || ascii::is_digit(c) || c == '+' || c == '-' || c == '.';
}

bool is_windows_drive_letter(std::string_view text) {
  return text.size() == 2 && ascii::is_alpha(static_cast<unsigned char>(text[0])) &&
         (text[1] == ':' || text[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view text) {
  return is_windows_drive_letter(text) && text[1] == ':';
}

// After the letter and its mark the text must end or reach a delimiter: "C:" and "C|/x" match,
// "C:x" does not.
bool starts_with_windows_drive_letter(std::string_view text) {
  return text.size() >= 2 && is_windows_drive_letter(text.substr(0, 2)) &&
         (text.size() == 2 || std::string_view("/\\?#").find(text[2]) != std::string_view::npos);
}

bool is_single_dot_segment(std::string_view segment) {
  return segment == "." || ascii::equals_ignoring_case(segment, "%2e");
}

bool is_double_dot_segment(std::string_view segment) {
  static constexpr std::string_view kForms[] = {"..", ".%2e", "%2e.", "%2e%2e"};
  for (std::string_view form : kForms) {
    if (ascii::equals_ignoring_case(segment, form)) return true;
  }
  return false;
}

bool is_c0_control_or_space(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

// Valid UTF-8 without leading or trailing C0 controls and spaces, and without any tab or
// newline: the text the state machine reads.
std::string prepare_input(std::string_view input) {
  while (!input.empty() && is_c0_control_or_space(input.front())) input.remove_prefix(1);
  while (!input.empty() && is_c0_control_or_space(input.back())) input.remove_suffix(1);
  // The repair comes before the removal: dropping a tab first could join the stray bytes on either
  // side of it into a valid sequence.
  std::string text = replace_invalid_utf8(input);
  std::erase_if(text, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
  return text;
}

}  // namespace

// The basic URL parser: one member function per state, each handling one code unit (or the
// end of input) the way its state describes. The input is valid UTF-8; every non-ASCII byte
// is percent-encoded or passed to host parsing whole, so working on bytes is exact.
class UrlParser {
 public:
  UrlParser(std::string_view input, const Url* base) : input_(prepare_input(input)), base_(base) {}

  Result<Url> run() {
    for (;;) {
      int c = pointer_ < size() ? static_cast<unsigned char>(input_[pointer_]) : kEof;
      Status step = (this->*kHandlers[static_cast<size_t>(state_)])(c);
      if (!step) return step.error();
      if (pointer_ >= size()) return std::move(url_);
      ++pointer_;
    }
  }

 private:
  enum class State {
    kSchemeStart,
    kScheme,
    kNoScheme,
    kSpecialRelativeOrAuthority,
    kPathOrAuthority,
    kRelative,
    kRelativeSlash,
    kSpecialAuthoritySlashes,
    kSpecialAuthorityIgnoreSlashes,
    kAuthority,
    kHost,
    kPort,
    kFile,
    kFileSlash,
    kFileHost,
    kPathStart,
    kPath,
    kOpaquePath,
    kQuery,
    kFragment,
  };
  using Handler = Status (UrlParser::*)(int c);
  // Indexed by the numeric value of State, so the table's order and length must match the enum.
  static const std::array<Handler, 20> kHandlers;

  std::ptrdiff_t size() const { return static_cast<std::ptrdiff_t>(input_.size()); }
  // The input after the current code unit.
  std::string_view remaining() const {
    return std::string_view(input_).substr(std::min<size_t>(pointer_ + 1, input_.size()));
  }
  // The input from the current code unit on.
  std::string_view from_pointer() const { return std::string_view(input_).substr(pointer_); }
  bool remaining_starts_with(char c) const { return remaining().starts_with(c); }

  void go(State state) { state_ = state; }
  // Switches state and reads the current code unit again in the new state.
  void reconsume_in(State state) {
    state_ = state;
    // Cancels the increment that run makes after the handler returns.
    --pointer_;
  }
  void set_scheme(std::string scheme) {
    // Scheme and special_ change together here; slash handling, host parsing and query encoding
    // depend on the flag matching the scheme.
    url_.scheme_ = std::move(scheme);
    special_ = find_special_scheme(url_.scheme_) != nullptr;
  }
  // "/", and "\" in special URLs.
  bool is_slash(int c) const { return c == '/' || (special_ && c == '\\'); }
  // The end of an authority or host: end of input, a slash, "?" or "#".
  bool ends_host(int c) const { return c == kEof || is_slash(c) || c == '?' || c == '#'; }
  void start_query() {
    url_.query_ = "";
    go(State::kQuery);
  }
  void start_fragment() {
    url_.fragment_ = "";
    go(State::kFragment);
  }
  void copy_credentials_and_host_from_base() {
    url_.username_ = base_->username_;
    url_.password_ = base_->password_;
    url_.host_ = base_->host_;
    url_.port_ = base_->port_;
  }
  // Removes the last path segment, keeping a file URL's lone drive letter.
  void shorten_path() {
    std::vector<std::string>& path = url_.path_;
    if (url_.scheme_ == "file" && path.size() == 1 && is_normalized_windows_drive_letter(path[0])) {
      return;
    }
    if (!path.empty()) path.pop_back();
  }

  Status scheme_start(int c);
  Status scheme(int c);
  Status no_scheme(int c);
  Status special_relative_or_authority(int c);
  Status path_or_authority(int c);
  Status relative(int c);
  Status relative_slash(int c);
  Status special_authority_slashes(int c);
  Status special_authority_ignore_slashes(int c);
  Status authority(int c);
  Status host(int c);
  Status port(int c);
  Status file(int c);
  Status file_slash(int c);
  Status file_host(int c);
  Status path_start(int c);
  Status path(int c);
  Status opaque_path(int c);
  Status query(int c);
  Status fragment(int c);

  void take_userinfo();
  Status end_path_segment(int c);

  std::string input_;
  const Url* base_;
  Url url_;
  // Whether the current scheme is in the special table; false until a scheme is set.
  bool special_ = false;
  State state_ = State::kSchemeStart;
  // Holds the piece being collected: a scheme, user info, host, port or path segment. A state
  // clears it before handing over to one that uses it for something else.
  std::string buffer_;
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
  // Signed because stepping back from the first byte gives -1, which the loop then raises to 0.
  std::ptrdiff_t pointer_ = 0;
};

const std::array<UrlParser::Handler, 20> UrlParser::kHandlers = {
    &UrlParser::scheme_start,
    &UrlParser::scheme,
    &UrlParser::no_scheme,
    &UrlParser::special_relative_or_authority,
    &UrlParser::path_or_authority,
    &UrlParser::relative,
    &UrlParser::relative_slash,
    &UrlParser::special_authority_slashes,
    &UrlParser::special_authority_ignore_slashes,
    &UrlParser::authority,
    &UrlParser::host,
    &UrlParser::port,
    &UrlParser::file,
    &UrlParser::file_slash,
    &UrlParser::file_host,
    &UrlParser::path_start,
    &UrlParser::path,
    &UrlParser::opaque_path,
    &UrlParser::query,
    &UrlParser::fragment,
};

Status UrlParser::scheme_start(int c) {
  if (ascii::is_alpha(c)) {
    buffer_ += ascii::to_lower(static_cast<char>(c));
    go(State::kScheme);
  } else {
    reconsume_in(State::kNoScheme);
  }
  return {};
}

Status UrlParser::scheme(int c) {
  if (is_scheme_code_point(c)) {
    buffer_ += ascii::to_lower(static_cast<char>(c));
    return {};
  }
  if (c != ':') {
    // Not a scheme after all: read the whole input again as a relative URL.
    buffer_.clear();
    state_ = State::kNoScheme;
    // The increment in run turns this into 0, the first byte.
    pointer_ = -1;
    return {};
  }
  set_scheme(std::move(buffer_));
  buffer_.clear();
  if (url_.scheme_ == "file") {
    go(State::kFile);
  } else if (special_ && base_ != nullptr && base_->scheme_ == url_.scheme_) {
    // A special URL with the base's scheme may still be relative: with an http base, "http:x"
    // resolves like "x". Without such a base the same text goes on to the authority states, and
    // "x" becomes the host.
    go(State::kSpecialRelativeOrAuthority);
  } else if (special_) {
    go(State::kSpecialAuthoritySlashes);
  } else if (remaining_starts_with('/')) {
    go(State::kPathOrAuthority);
    // Skips the slash that was just looked at, so the next state starts on the byte after it.
    ++pointer_;
  } else {
    url_.opaque_path_ = true;
    go(State::kOpaquePath);
  }
  return {};
}

Status UrlParser::no_scheme(int c) {
  if (base_ == nullptr) return url_failure(UrlFailure::kNoBase);
  // A base with an opaque path has no segments to resolve against, so the input may only replace
  // its fragment: "#x" is accepted, while "x" and an empty input fail.
  if (base_->opaque_path_ && c != '#') return url_failure(UrlFailure::kOpaquePathBase);
  if (base_->opaque_path_) {
    set_scheme(base_->scheme_);
    url_.opaque_path_ = true;
    url_.opaque_path_text_ = base_->opaque_path_text_;
    url_.query_ = base_->query_;
    start_fragment();
  } else if (base_->scheme_ != "file") {
    reconsume_in(State::kRelative);
  } else {
    reconsume_in(State::kFile);
  }
  return {};
}

Status UrlParser::special_relative_or_authority(int c) {
  if (c == '/' && remaining_starts_with('/')) {
    go(State::kSpecialAuthorityIgnoreSlashes);
    ++pointer_;
  } else {
    reconsume_in(State::kRelative);
  }
  return {};
}

Status UrlParser::path_or_authority(int c) {
  if (c == '/') {
    go(State::kAuthority);
  } else {
    reconsume_in(State::kPath);
  }
  return {};
}

Status UrlParser::relative(int c) {
  set_scheme(base_->scheme_);
  if (is_slash(c)) {
    go(State::kRelativeSlash);
    return {};
  }
  copy_credentials_and_host_from_base();
  url_.path_ = base_->path_;
  url_.query_ = base_->query_;
  if (c == '?') {
    start_query();
  } else if (c == '#') {
    start_fragment();
  } else if (c != kEof) {
    url_.query_.reset();
    shorten_path();
    reconsume_in(State::kPath);
  }
  return {};
}

// One slash has been read. A second starts a new authority, so "//h/x" takes only the scheme from
// the base; otherwise "/x" keeps the base's credentials, host and port and starts with an empty
// path.
Status UrlParser::relative_slash(int c) {
  if (special_ && is_slash(c)) {
    go(State::kSpecialAuthorityIgnoreSlashes);
  } else if (c == '/') {
    go(State::kAuthority);
  } else {
    copy_credentials_and_host_from_base();
    reconsume_in(State::kPath);
  }
  return {};
}

Status UrlParser::special_authority_slashes(int c) {
  if (c == '/' && remaining_starts_with('/')) {
    go(State::kSpecialAuthorityIgnoreSlashes);
    ++pointer_;
  } else {
    reconsume_in(State::kSpecialAuthorityIgnoreSlashes);
  }
  return {};
}

Status UrlParser::special_authority_ignore_slashes(int c) {
  if (c != '/' && c != '\\') reconsume_in(State::kAuthority);
  return {};
}

// Moves the buffered "user:password" into the URL, percent-encoded. Once a ":" has been
// seen, everything further (later "@" sections included) belongs to the password.
void UrlParser::take_userinfo() {
  // The first ":" only switches the target and is dropped; later ones go to the password. The flag
  // is a member because user info with several "@" signs arrives over several calls.
  for (char c : buffer_) {
    if (c == ':' && !password_token_seen_) {
      password_token_seen_ = true;
      continue;
    }
    std::string& target = password_token_seen_ ? url_.password_ : url_.username_;
    append_percent_encoded(target, std::string_view(&c, 1), PercentEncodeSet::kUserinfo);
  }
  buffer_.clear();
}

Status UrlParser::authority(int c) {
  if (c == '@') {
    // An earlier "@" turned out to be part of the user info, so it is put back in encoded form.
    // For "a@b@h" the second call adds "%40b", making the username "a%40b" and leaving "h" as the
    // host.
    if (at_sign_seen_) buffer_.insert(0, "%40");
    at_sign_seen_ = true;
    take_userinfo();
  } else if (ends_host(c)) {
    if (at_sign_seen_ && buffer_.empty()) return url_failure(UrlFailure::kHostMissing);
    pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
    buffer_.clear();
    go(State::kHost);
  } else {
    buffer_ += static_cast<char>(c);
  }
  return {};
}

Status UrlParser::host(int c) {
  // A colon inside brackets belongs to an IPv6 address: in "[::1]:80" only the last one starts the
  // port.
  bool port_follows = c == ':' && !inside_brackets_;
  if (!port_follows && !ends_host(c)) {
    if (c == '[') inside_brackets_ = true;
    if (c == ']') inside_brackets_ = false;
    buffer_ += static_cast<char>(c);
    return {};
  }
  if (buffer_.empty() && (port_follows || special_)) return url_failure(UrlFailure::kHostMissing);
  Result<Host> parsed = parse_host(buffer_, !special_);
  if (!parsed) return parsed.error();
  url_.host_ = std::move(*parsed);
  buffer_.clear();
  if (port_follows) {
    go(State::kPort);
  } else {
    reconsume_in(State::kPathStart);
  }
  return {};
}

Status UrlParser::port(int c) {
  static constexpr uint32_t kCap = 100000;
  if (ascii::is_digit(c)) {
    buffer_ += static_cast<char>(c);
    return {};
  }
  if (!ends_host(c)) return url_failure(UrlFailure::kPortInvalid);
  if (!buffer_.empty()) {
    uint32_t value = 0;
    // The cap stops a long run of digits from overflowing while keeping the value above 65535, so
    // it is still rejected. Leading zeros do no harm: "0080" is 80.
    for (char digit : buffer_) value = std::min<uint32_t>(value * 10 + (digit - '0'), kCap);
    if (value > 65535) return url_failure(UrlFailure::kPortOutOfRange);
    auto number = static_cast<uint16_t>(value);
    if (default_port(url_.scheme_) == number) {
      url_.port_.reset();
    } else {
      url_.port_ = number;
    }
    buffer_.clear();
  }
  reconsume_in(State::kPathStart);
  return {};
}

Status UrlParser::file(int c) {
  set_scheme("file");
  // A file URL has a host that is present but empty, which is why it prints with "//" even when no
  // host was given.
  url_.host_ = Host{};
  if (c == '/' || c == '\\') {
    go(State::kFileSlash);
    return {};
  }
  if (base_ == nullptr || base_->scheme_ != "file") {
    reconsume_in(State::kPath);
    return {};
  }
  url_.host_ = base_->host_;
  url_.path_ = base_->path_;
  url_.query_ = base_->query_;
  if (c == '?') {
    start_query();
  } else if (c == '#') {
    start_fragment();
  } else if (c != kEof) {
    url_.query_.reset();
    // A drive letter in the input replaces the base's path entirely; any other relative path only
    // replaces the last segment.
    if (starts_with_windows_drive_letter(from_pointer())) {
      url_.path_.clear();
    } else {
      shorten_path();
    }
    reconsume_in(State::kPath);
  }
  return {};
}

Status UrlParser::file_slash(int c) {
  if (c == '/' || c == '\\') {
    go(State::kFileHost);
    return {};
  }
  if (base_ != nullptr && base_->scheme_ == "file") {
    url_.host_ = base_->host_;
    if (!starts_with_windows_drive_letter(from_pointer()) && !base_->path_.empty() &&
        is_normalized_windows_drive_letter(base_->path_[0])) {
      url_.path_.push_back(base_->path_[0]);
    }
  }
  reconsume_in(State::kPath);
  return {};
}

Status UrlParser::file_host(int c) {
  if (c != kEof && c != '/' && c != '\\' && c != '?' && c != '#') {
    buffer_ += static_cast<char>(c);
    return {};
  }
  // The delimiter is left for the next state, whichever branch is taken below.
  --pointer_;
  if (is_windows_drive_letter(buffer_)) {
    // "file://C:/" names a drive, not a host: the buffer becomes the first path segment.
    go(State::kPath);
    return {};
  }
  url_.host_ = Host{};
  if (!buffer_.empty()) {
    Result<Host> parsed = parse_host(buffer_, false);
    if (!parsed) return parsed.error();
    if (parsed->serialized != "localhost") url_.host_ = std::move(*parsed);
    buffer_.clear();
  }
  go(State::kPathStart);
  return {};
}

Status UrlParser::path_start(int c) {
  if (special_) {
    go(State::kPath);
    // A leading slash is consumed because pathname writes one before each segment; other bytes
    // already belong to the first segment and are read again.
    if (c != '/' && c != '\\') --pointer_;
  } else if (c == '?') {
    start_query();
  } else if (c == '#') {
    start_fragment();
  } else if (c != kEof) {
    go(State::kPath);
    if (c != '/') --pointer_;
  }
  return {};
}

// Closes the buffered segment at a slash, "?", "#" or the end: "." and ".." segments move
// within the path instead of being added.
Status UrlParser::end_path_segment(int c) {
  bool slash = is_slash(c);
  if (is_double_dot_segment(buffer_)) {
    shorten_path();
    // Without a following slash, a dot segment leaves an empty last segment, which keeps the
    // trailing slash: "/a/b/.." becomes "/a/". With a slash, the next segment fills that place, so
    // "/a/b/../c" becomes "/a/c".
    if (!slash) url_.path_.emplace_back();
  } else if (is_single_dot_segment(buffer_)) {
    if (!slash) url_.path_.emplace_back();
  } else {
    // Only the first segment of a file URL can name a drive; "C|" is stored as "C:" so that later
    // checks for the normalised form recognise it.
    if (url_.scheme_ == "file" && url_.path_.empty() && is_windows_drive_letter(buffer_)) {
      buffer_[1] = ':';
    }
    url_.path_.push_back(std::move(buffer_));
  }
  buffer_.clear();
  if (c == '?') start_query();
  if (c == '#') start_fragment();
  return {};
}

Status UrlParser::path(int c) {
  // Dot segments are recognised when the segment closes, after encoding, so forms such as "%2e"
  // are compared as they were written.
  if (c == kEof || is_slash(c) || c == '?' || c == '#') return end_path_segment(c);
  char byte = static_cast<char>(c);
  append_percent_encoded(buffer_, std::string_view(&byte, 1), PercentEncodeSet::kPath);
  return {};
}

Status UrlParser::opaque_path(int c) {
  if (c == '?') {
    start_query();
  } else if (c == '#') {
    start_fragment();
  } else if (c == ' ') {
    // A space right before the query or fragment is encoded so that the path does not end
    // in a space, which a later parse would strip.
    bool before_suffix = remaining_starts_with('?') || remaining_starts_with('#');
    url_.opaque_path_text_ += before_suffix ? "%20" : " ";
  } else if (c != kEof) {
    char byte = static_cast<char>(c);
    append_percent_encoded(url_.opaque_path_text_, std::string_view(&byte, 1),
                           PercentEncodeSet::kC0Control);
  }
  return {};
}

Status UrlParser::query(int c) {
  if (c == '#') {
    start_fragment();
  } else if (c != kEof) {
    char byte = static_cast<char>(c);
    // start_query sets the optional before this state is entered, so it can be dereferenced here;
    // the fragment state relies on start_fragment in the same way.
    append_percent_encoded(*url_.query_, std::string_view(&byte, 1),
                           special_ ? PercentEncodeSet::kSpecialQuery : PercentEncodeSet::kQuery);
  }
  return {};
}

Status UrlParser::fragment(int c) {
  if (c != kEof) {
    char byte = static_cast<char>(c);
    append_percent_encoded(*url_.fragment_, std::string_view(&byte, 1),
                           PercentEncodeSet::kFragment);
  }
  return {};
}

// --- The parts of a parsed URL and its serialisation ---------------------------------------

std::string Url::href() const {
  std::string out = protocol();
  if (host_) {
    out += "//";
    // Either part is enough to print the user info: a password without a username gives ":pw@".
    if (!username_.empty() || !password_.empty()) {
      out += username_;
      if (!password_.empty()) out += ":" + password_;
      out += "@";
    }
    out += host();
  } else if (!opaque_path_ && path_.size() > 1 && path_[0].empty()) {
    // Without this, a path starting with "//" would read back as a host.
    out += "/.";
  }
  out += pathname();
  if (query_) out += "?" + *query_;
  if (fragment_) out += "#" + *fragment_;
  return out;
}

std::string Url::host() const {
  std::string out = hostname();
  if (host_ && port_) out += ":" + std::to_string(*port_);
  return out;
}

std::string Url::hostname() const {
  return host_ ? host_->serialized : std::string();
}

std::string Url::port() const {
  return port_ ? std::to_string(*port_) : std::string();
}

// Each segment brings its own leading slash, so the segments "a" and "" give "/a/", and an empty
// list gives an empty string.
std::string Url::pathname() const {
  if (opaque_path_) return opaque_path_text_;
  std::string out;
  for (const std::string& segment : path_) out += "/" + segment;
  return out;
}

std::string Url::search() const {
  return query_ && !query_->empty() ? "?" + *query_ : std::string();
}

std::string Url::hash() const {
  return fragment_ && !fragment_->empty() ? "#" + *fragment_ : std::string();
}

std::string Url::origin() const {
  if (scheme_ == "blob") {
    Result<Url> inner = parse_url(pathname());
    // The inner scheme cannot be "blob", so this recurses only once. An inner file URL passes this
    // check but still yields "null", as it has no tuple origin.
    if (inner && contains(kBlobInnerOriginSchemes, inner->scheme_)) return inner->origin();
    return "null";
  }
  if (!contains(kTupleOriginSchemes, scheme_)) return "null";
  return scheme_ + "://" + host();
}

bool Url::is_special() const {
  return is_special_scheme(scheme_);
}

Result<Url> parse_url(std::string_view input, const Url* base) {
  return UrlParser(input, base).run();
}

Result<Url> parse_url(std::string_view input, std::string_view base_text) {
  // The parser keeps only a pointer to the base, so this local must live until the second parse
  // returns.
  Result<Url> base = parse_url(base_text);
  if (!base) return base_url_failure(base.error());
  return parse_url(input, &*base);
}

std::optional<uint16_t> default_port(std::string_view scheme) {
  const SpecialScheme* special = find_special_scheme(scheme);
  // An empty result means either an unknown scheme or "file", which is special but has no port.
  return special ? special->default_port : std::nullopt;
}

bool is_special_scheme(std::string_view scheme) {
  return find_special_scheme(scheme) != nullptr;
}

}  // namespace base
