// The constructor string of a URL pattern ("https://user@*.example.com:8080/:path?q#h") split
// into component patterns. The string is tokenized leniently, then a state machine walks the
// tokens looking for the separators of a URL (":", "//", "@", ":", "/", "?", "#") outside of
// groups "{...}", regexps and escapes, and cuts the text between them.

#include <utility>
#include <vector>

#include "base/url_pattern_init.h"
#include "base/url_pattern_parser.h"

namespace base::url_pattern {
namespace {

// In URL order: a component state is never followed by an earlier one.
enum class State {
  kInit,
  kProtocol,
  kAuthority,
  kUsername,
  kPassword,
  kHostname,
  kPort,
  kPathname,
  kSearch,
  kHash,
  kDone,
};

using Member = std::optional<std::string> UrlPatternInit::*;

Member member_of(State state) {
  switch (state) {
    case State::kProtocol:
      return &UrlPatternInit::protocol;
    case State::kUsername:
      return &UrlPatternInit::username;
    case State::kPassword:
      return &UrlPatternInit::password;
    case State::kHostname:
      return &UrlPatternInit::hostname;
    case State::kPort:
      return &UrlPatternInit::port;
    case State::kPathname:
      return &UrlPatternInit::pathname;
    case State::kSearch:
      return &UrlPatternInit::search;
    case State::kHash:
      return &UrlPatternInit::hash;
    default:
      return nullptr;
  }
}

class ConstructorParser {
 public:
  explicit ConstructorParser(std::string_view input) : input_(to_code_points(input)) {}

  Result<UrlPatternInit> run() {
    Result<std::vector<Token>> tokens = tokenize(input_, TokenizePolicy::kLenient);
    if (!tokens) return tokens.error();
    tokens_ = std::move(tokens).value();
    while (index_ < tokens_.size()) {
      increment_ = 1;
      Result<bool> finished = step();
      if (!finished) return finished.error();
      if (*finished) break;
      index_ += increment_;
    }
    if (result_.hostname && !result_.port) result_.port = "";
    return std::move(result_);
  }

 private:
  // One token; true once the end token has closed the last component.
  Result<bool> step() {
    if (tokens_[index_].type == TokenType::kEnd) return at_end();
    if (tokens_[index_].type == TokenType::kOpen) {
      ++group_depth_;
      return false;
    }
    if (group_depth_ > 0) {
      if (tokens_[index_].type != TokenType::kClose) return false;
      --group_depth_;
    }
    Status handled = state_step();
    if (!handled) return handled.error();
    return false;
  }

  Result<bool> at_end() {
    if (state_ == State::kInit) {
      // No protocol: the whole string is a pathname, search or hash (for a base URL).
      rewind();
      if (is_hash_prefix()) {
        change_state(State::kHash, 1);
      } else if (is_search_prefix()) {
        change_state(State::kSearch, 1);
      } else {
        change_state(State::kPathname, 0);
      }
      return false;
    }
    if (state_ == State::kAuthority) {
      rewind_and_set_state(State::kHostname);
      return false;
    }
    change_state(State::kDone, 0);
    return true;
  }

  Status state_step() {
    switch (state_) {
      case State::kInit:
        if (is_protocol_suffix()) rewind_and_set_state(State::kProtocol);
        return {};
      case State::kProtocol:
        return is_protocol_suffix() ? after_protocol() : Status();
      case State::kAuthority:
        authority_step();
        return {};
      case State::kUsername:
        if (is_password_prefix()) {
          change_state(State::kPassword, 1);
        } else if (is_identity_terminator()) {
          change_state(State::kHostname, 1);
        }
        return {};
      case State::kPassword:
        if (is_identity_terminator()) change_state(State::kHostname, 1);
        return {};
      case State::kHostname:
        hostname_step();
        return {};
      default:
        after_host_step();
        return {};
    }
  }

  Status after_protocol() {
    Result<bool> special = protocol_pattern_matches_special_scheme(make_component_string());
    if (!special) return special.error();
    protocol_matches_special_ = *special;
    if (next_is_authority_slashes()) {
      change_state(State::kAuthority, 3);
    } else {
      change_state(protocol_matches_special_ ? State::kAuthority : State::kPathname, 1);
    }
    return {};
  }

  void authority_step() {
    if (is_identity_terminator()) {
      rewind_and_set_state(State::kUsername);
    } else if (is_pathname_start() || is_search_prefix() || is_hash_prefix()) {
      rewind_and_set_state(State::kHostname);
    }
  }

  void hostname_step() {
    if (is_non_special_pattern_char(index_, "[")) {
      ++ipv6_bracket_depth_;
    } else if (is_non_special_pattern_char(index_, "]")) {
      --ipv6_bracket_depth_;
    } else if (is_non_special_pattern_char(index_, ":") && ipv6_bracket_depth_ == 0) {
      change_state(State::kPort, 1);
    } else {
      after_host_step();
    }
  }

  // Port, pathname, search and hash end at the separators of the components after them.
  void after_host_step() {
    if (state_ < State::kPathname && is_pathname_start()) {
      change_state(State::kPathname, 0);
    } else if (state_ < State::kSearch && is_search_prefix()) {
      change_state(State::kSearch, 1);
    } else if (state_ < State::kHash && is_hash_prefix()) {
      change_state(State::kHash, 1);
    }
  }

  // Closes the current component and fills in the ones a jump skips over (the hostname before
  // a port or path, the pathname before a search or hash, the search before a hash).
  void change_state(State next, size_t skip) {
    if (Member member = member_of(state_)) result_.*member = make_component_string();
    if (state_ != State::kInit && next != State::kDone) fill_skipped(next);
    state_ = next;
    index_ += skip;
    component_start_ = index_;
    increment_ = 0;
  }

  void fill_skipped(State next) {
    if (state_ <= State::kPassword && next >= State::kPort && next <= State::kHash &&
        !result_.hostname) {
      result_.hostname = "";
    }
    if (state_ <= State::kPort && (next == State::kSearch || next == State::kHash) &&
        !result_.pathname) {
      result_.pathname = protocol_matches_special_ ? "/" : "";
    }
    if (state_ <= State::kPathname && next == State::kHash && !result_.search) {
      result_.search = "";
    }
  }

  void rewind() {
    index_ = component_start_;
    increment_ = 0;
  }
  void rewind_and_set_state(State state) {
    rewind();
    state_ = state;
  }

  const Token& safe_token(size_t index) const {
    return index < tokens_.size() ? tokens_[index] : tokens_.back();
  }

  // A separator counts only as plain text: not inside a name, regexp or group syntax.
  bool is_non_special_pattern_char(size_t index, std::string_view value) const {
    const Token& token = safe_token(index);
    if (token.value != value) return false;
    return token.type == TokenType::kChar || token.type == TokenType::kEscapedChar ||
           token.type == TokenType::kInvalidChar;
  }

  bool is_protocol_suffix() const { return is_non_special_pattern_char(index_, ":"); }
  bool next_is_authority_slashes() const {
    return is_non_special_pattern_char(index_ + 1, "/") &&
           is_non_special_pattern_char(index_ + 2, "/");
  }
  bool is_identity_terminator() const { return is_non_special_pattern_char(index_, "@"); }
  bool is_password_prefix() const { return is_non_special_pattern_char(index_, ":"); }
  bool is_pathname_start() const { return is_non_special_pattern_char(index_, "/"); }
  bool is_hash_prefix() const { return is_non_special_pattern_char(index_, "#"); }

  // "?" also starts the search when it is an "other modifier" token, unless it follows
  // something it could modify.
  bool is_search_prefix() const {
    if (is_non_special_pattern_char(index_, "?")) return true;
    if (tokens_[index_].value != "?") return false;
    if (index_ == 0) return true;
    const TokenType previous = safe_token(index_ - 1).type;
    return previous != TokenType::kName && previous != TokenType::kRegexp &&
           previous != TokenType::kClose && previous != TokenType::kAsterisk;
  }

  std::string make_component_string() const {
    const size_t start = safe_token(component_start_).index;
    const size_t end = tokens_[index_].index;
    return to_utf8(std::u32string_view(input_).substr(start, end - start));
  }

  std::u32string input_;
  std::vector<Token> tokens_;
  UrlPatternInit result_;
  size_t component_start_ = 0;
  size_t index_ = 0;
  size_t increment_ = 1;
  size_t group_depth_ = 0;
  int ipv6_bracket_depth_ = 0;
  bool protocol_matches_special_ = false;
  State state_ = State::kInit;
};

}  // namespace

Result<UrlPatternInit> parse_constructor_string(std::string_view input) {
  return ConstructorParser(input).run();
}

}  // namespace base::url_pattern
