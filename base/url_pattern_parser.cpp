/*
 * Turns the pattern text of one component into a list of parts, in two passes. The text is decoded
 * to code points and cut into typed tokens, ending with an end token; the parser then walks the
 * tokens once, from left to right. Plain characters collect in a pending buffer that is flushed
 * into a fixed-text part before a later part is added, which keeps the parts in pattern order.
 * Fixed text, prefixes and suffixes pass through the caller's encoding callback before they are
 * stored, while names and regular expressions are kept as written. The first error from either
 * pass ends the parse.
 */
#include "base/url_pattern_parser.h"

#include <unicode/uchar.h>

#include <optional>
#include <utility>

#include "base/ascii.h"
#include "base/percent_encode.h"
#include "base/url_pattern.h"
#include "base/utf8.h"

namespace base::url_pattern {

// --- Text helpers ------------------------------------------------------------------------------

std::u32string to_code_points(std::string_view utf8) {
  // Invalid sequences are replaced first because the loop below relies on well-formed UTF-8: it
  // takes the length from the lead byte and reads the continuation bytes without a bounds check.
  const std::string text = replace_invalid_utf8(utf8);
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Keeps the payload bits of the lead byte; each continuation byte then adds six more. For C3
    // A9 the lead leaves 3, and 3 * 64 + 0x29 gives 0xE9.
    char32_t code_point = length == 1   ? lead
                          : length == 2 ? lead & 0x1F
                          : length == 3 ? lead & 0x0F
                                        : lead & 0x07;
    for (size_t k = 1; k < length; ++k) {
      code_point = (code_point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    out.push_back(code_point);
    i += length;
  }
  return out;
}

std::string to_utf8(std::u32string_view code_points) {
  std::string out;
  for (char32_t c : code_points) append_utf8(out, c);
  return out;
}

bool is_valid_name_code_point(char32_t c, bool first) {
  if (c == '$' || c == '_') return true;
  // Digits lack ID_START, so no name in a pattern begins with one. Names the parser numbers itself
  // therefore cannot clash with written ones.
  if (first) return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ID_START);
  // The zero-width non-joiner and joiner may appear inside a name but not start it.
  if (c == 0x200C || c == 0x200D) return true;
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ID_CONTINUE);
}

// --- Tokenizer ---------------------------------------------------------------------------------

namespace {

// Cuts the input into tokens, with index_ at the start of the token being read. Each step must
// either add a token, which moves index_ forward, or return an error; otherwise run() would not
// end. The tokens are moved out at the end, so an object serves for one run.
class Tokenizer {
 public:
  Tokenizer(std::u32string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {}

  Result<std::vector<Token>> run() {
    while (index_ < input_.size()) {
      Status step = next_token();
      if (!step) return step.error();
    }
    // An empty token marks the end; the parser requires it after the last part.
    add(TokenType::kEnd, index_, index_);
    return std::move(tokens_);
  }

 private:
  Status next_token() {
    const char32_t c = input_[index_];
    switch (c) {
      case '*':
        // Has a type of its own because "*" is a wildcard or a modifier depending on what stands
        // before it, which the parser decides.
        return add_one(TokenType::kAsterisk);
      case '+':
      case '?':
        return add_one(TokenType::kOtherModifier);
      case '{':
        return add_one(TokenType::kOpen);
      case '}':
        return add_one(TokenType::kClose);
      case '\\':
        return escaped_char();
      case ':':
        return name();
      case '(':
        return regexp();
      default:
        // A ")" that closes no group also lands here and counts as plain text.
        return add_one(TokenType::kChar);
    }
  }

  // A token whose value runs from `value_start` to `next`; the next token starts at `next`.
  void add(TokenType type, size_t next, size_t value_start, size_t value_length) {
    // Records index_ as the token's position, so it must run before index_ moves on.
    tokens_.push_back(Token{type, index_, to_utf8(input_.substr(value_start, value_length))});
    index_ = next;
  }
  void add(TokenType type, size_t next, size_t value_start) {
    add(type, next, value_start, next - value_start);
  }
  Status add_one(TokenType type) {
    add(type, index_ + 1, index_);
    return {};
  }

  // Strict tokenizing stops at the first error; lenient keeps the text as an invalid-char token.
  Status error(UrlPatternFailure reason, size_t next, size_t value_start) {
    if (policy_ == TokenizePolicy::kStrict) return url_pattern_failure(reason);
    add(TokenType::kInvalidChar, next, value_start);
    return {};
  }

  Status escaped_char() {
    // A backslash as the last character has nothing to escape.
    if (index_ + 1 == input_.size()) {
      return error(UrlPatternFailure::kTrailingBackslash, index_ + 1, index_);
    }
    // The value leaves out the backslash while the token's position still points at it: "\*" gives
    // the value "*".
    add(TokenType::kEscapedChar, index_ + 2, index_ + 1);
    return {};
  }

  Status name() {
    const size_t start = index_ + 1;
    size_t end = start;
    while (end < input_.size() && is_valid_name_code_point(input_[end], end == start)) ++end;
    // A ":" without a name, as in ":1" or a ":" at the end. In lenient mode just the ":" becomes
    // the invalid token, and reading goes on right after it.
    if (end == start) return error(UrlPatternFailure::kMissingName, start, index_);
    add(TokenType::kName, end, start);
    return {};
  }

  // The end of the regexp group starting after the "(" at index_: the position after its ")",
  // or nothing when the group is malformed (non-ASCII, capturing, unbalanced).
  std::optional<size_t> regexp_end() const {
    const size_t start = index_ + 1;
    // Starts at 1 for the "(" at index_. For "(a(?:b)c)" it goes to 2, back to 1, and reaches 0 at
    // the last ")".
    size_t depth = 1;
    for (size_t pos = start; pos < input_.size(); ++pos) {
      const char32_t c = input_[pos];
      // The value is later wrapped in parentheses again, so a leading "?" would change the kind of
      // that outer group.
      if (!ascii::is_ascii(c) || (pos == start && c == '?')) return std::nullopt;
      if (c == '\\') {
        if (pos + 1 == input_.size() || !ascii::is_ascii(input_[pos + 1])) return std::nullopt;
        // Skips the escaped character, so "\)" does not close the group and "\(" does not open
        // one. Brackets are not tracked: an unescaped ")" inside "[...]" closes the group as well.
        ++pos;
      } else if (c == ')') {
        if (--depth == 0) return pos + 1;
      } else if (c == '(') {
        ++depth;
        // A nested "(" must be followed by "?", so a plain capturing group is refused.
        if (pos + 1 == input_.size() || input_[pos + 1] != '?') return std::nullopt;
      }
    }
    return std::nullopt;
  }

  Status regexp() {
    const size_t start = index_ + 1;
    std::optional<size_t> end = regexp_end();
    // The length between the parentheses; "()" gives 0 and is refused like a malformed group. In
    // lenient mode only the "(" becomes invalid and the text after it is tokenized afresh.
    if (!end || *end - start - 1 == 0) {
      return error(UrlPatternFailure::kInvalidRegexpGroup, start, index_);
    }
    add(TokenType::kRegexp, *end, start, *end - start - 1);
    return {};
  }

  // A view: the code points must outlive run(). The tokens hold UTF-8 copies and do not depend on
  // it.
  std::u32string_view input_;
  TokenizePolicy policy_;
  std::vector<Token> tokens_;
  size_t index_ = 0;
};

}  // namespace

Result<std::vector<Token>> tokenize(std::u32string_view input, TokenizePolicy policy) {
  return Tokenizer(input, policy).run();
}

// --- Pattern parser ----------------------------------------------------------------------------

namespace {

constexpr std::string_view kFullWildcardRegexp = ".*";

// Must stay identical to the generator's function of this name, or a segment wildcard it writes
// out would read back as a kRegexp part.
std::string segment_wildcard_regexp(const PatternOptions& options) {
  return "[^" + escape_regexp_string(options.delimiter) + "]+?";
}

PartModifier modifier_of(const Token* token) {
  if (token == nullptr) return PartModifier::kNone;
  if (token->value == "?") return PartModifier::kOptional;
  if (token->value == "*") return PartModifier::kZeroOrMore;
  // Only "?", "+" and "*" tokens are passed in, so what is left here is "+".
  return PartModifier::kOneOrMore;
}

// Builds the parts from a token list that stays unchanged while it runs, so the token pointers
// handed between the methods remain valid. The parts are moved out at the end, so an object serves
// for one run.
class PatternParser {
 public:
  PatternParser(std::vector<Token> tokens, const PatternOptions& options, EncodingCallback encode)
      : tokens_(std::move(tokens)),
        options_(options),
        encode_(encode),
        segment_wildcard_(segment_wildcard_regexp(options)) {}

  Result<std::vector<Part>> run() {
    while (index_ < tokens_.size()) {
      Status step = next_part();
      if (!step) return step.error();
    }
    return std::move(parts_);
  }

 private:
  Status next_part() {
    // A character is taken first because it may be the prefix of a group right after it. If no
    // group follows, it is fixed text.
    const Token* char_token = try_consume(TokenType::kChar);
    const Token* name_token = try_consume(TokenType::kName);
    const Token* regexp_token = try_consume_regexp_or_wildcard(name_token);
    if (name_token != nullptr || regexp_token != nullptr) {
      return named_part(char_token, name_token, regexp_token);
    }
    // An escaped character is never tried as a prefix: "\/:a" gives the text "/" and a group
    // without prefix.
    const Token* fixed = char_token ? char_token : try_consume(TokenType::kEscapedChar);
    if (fixed != nullptr) {
      pending_fixed_ += fixed->value;
      return {};
    }
    if (try_consume(TokenType::kOpen) != nullptr) return group_part();
    // What remains is the end token or one that cannot start a part, such as a stray "}" or "+",
    // which the required end then refuses. Consuming the end token also stops the loop in run().
    Status flushed = flush_pending_fixed();
    if (!flushed) return flushed;
    return consume_required(TokenType::kEnd);
  }

  // ":name", "(regexp)" or "*", with the character before it as prefix when that is the
  // options' prefix ("/" in pathnames).
  Status named_part(const Token* char_token, const Token* name_token, const Token* regexp_token) {
    std::string prefix = char_token ? char_token->value : "";
    // With the prefix "/", the "a" in "a:b" joins the fixed text before the group instead of
    // becoming its prefix.
    if (!prefix.empty() && prefix != options_.prefix) {
      pending_fixed_ += prefix;
      prefix.clear();
    }
    Status flushed = flush_pending_fixed();
    if (!flushed) return flushed;
    const Token* modifier = try_consume_modifier();
    return add_part(prefix, name_token, regexp_token, "", modifier);
  }

  // "{prefix :name(regexp) suffix}modifier".
  Status group_part() {
    // Takes all text up to the name, group or "}", so in "{ab}" everything is prefix and the
    // suffix is empty. Groups do not nest: a second "{" fails the check for "}".
    std::string prefix = consume_text();
    const Token* name_token = try_consume(TokenType::kName);
    const Token* regexp_token = try_consume_regexp_or_wildcard(name_token);
    std::string suffix = consume_text();
    Status closed = consume_required(TokenType::kClose);
    if (!closed) return closed;
    const Token* modifier = try_consume_modifier();
    return add_part(prefix, name_token, regexp_token, suffix, modifier);
  }

  Status add_part(const std::string& prefix, const Token* name_token, const Token* regexp_token,
                  const std::string& suffix, const Token* modifier_token) {
    const PartModifier modifier = modifier_of(modifier_token);
    // Braces without a group or modifier add nothing, so their text joins its neighbours: "a{b}c"
    // becomes the single fixed part "abc".
    if (name_token == nullptr && regexp_token == nullptr && modifier == PartModifier::kNone) {
      pending_fixed_ += prefix;
      return {};
    }
    // Text waiting from before this part has to be stored first, or the parts would be out of
    // order.
    Status flushed = flush_pending_fixed();
    if (!flushed) return flushed;
    if (name_token == nullptr && regexp_token == nullptr) return add_fixed(prefix, modifier);
    return add_matching_part(prefix, name_token, regexp_token, suffix, modifier);
  }

  Status add_fixed(const std::string& text, PartModifier modifier) {
    // "{}?" has nothing to match and yields no part.
    if (text.empty()) return {};
    Result<std::string> encoded = encode_(text);
    if (!encoded) return encoded.error();
    parts_.push_back(Part{PartType::kFixedText, std::move(encoded).value(), modifier, "", "", ""});
    return {};
  }

  Status add_matching_part(const std::string& prefix, const Token* name_token,
                           const Token* regexp_token, const std::string& suffix,
                           PartModifier modifier) {
    Part part;
    part.modifier = modifier;
    set_type_and_value(part, regexp_token);
    // The counter moves only for unnamed groups: "(x):id(y)" gives the names "0", "id" and "1".
    part.name = name_token ? name_token->value : std::to_string(next_numeric_name_++);
    if (is_duplicate_name(part.name)) return url_pattern_failure(UrlPatternFailure::kDuplicateName);
    // Prefix and suffix are encoded separately, each without the other or the text around the
    // group.
    Result<std::string> encoded_prefix = encode_(prefix);
    if (!encoded_prefix) return encoded_prefix.error();
    Result<std::string> encoded_suffix = encode_(suffix);
    if (!encoded_suffix) return encoded_suffix.error();
    part.prefix = std::move(encoded_prefix).value();
    part.suffix = std::move(encoded_suffix).value();
    parts_.push_back(std::move(part));
    return {};
  }

  void set_type_and_value(Part& part, const Token* regexp_token) const {
    std::string regexp = regexp_token == nullptr ? segment_wildcard_
                         : regexp_token->type == TokenType::kAsterisk
                             ? std::string(kFullWildcardRegexp)
                             : regexp_token->value;
    // Compares the text, not the token type, so "(.*)" becomes the same kind of part as "*", and a
    // segment wildcard written out the same as a bare ":name". Only kRegexp parts get a value.
    if (regexp == segment_wildcard_) {
      part.type = PartType::kSegmentWildcard;
    } else if (regexp == kFullWildcardRegexp) {
      part.type = PartType::kFullWildcard;
    } else {
      part.type = PartType::kRegexp;
      part.value = std::move(regexp);
    }
  }

  bool is_duplicate_name(const std::string& name) const {
    for (const Part& part : parts_) {
      // Fixed parts have an empty name, which equals no group's name.
      if (part.name == name) return true;
    }
    return false;
  }

  Status flush_pending_fixed() {
    if (pending_fixed_.empty()) return {};
    std::string text = std::move(pending_fixed_);
    // A moved-from string has unspecified content, so it is cleared explicitly before new text is
    // collected.
    pending_fixed_.clear();
    return add_fixed(text, PartModifier::kNone);
  }

  const Token* try_consume(TokenType type) {
    if (index_ >= tokens_.size() || tokens_[index_].type != type) return nullptr;
    return &tokens_[index_++];
  }
  // Takes at most one modifier. In "**" the first asterisk is the wildcard and the second its
  // modifier.
  const Token* try_consume_modifier() {
    const Token* token = try_consume(TokenType::kOtherModifier);
    return token ? token : try_consume(TokenType::kAsterisk);
  }
  const Token* try_consume_regexp_or_wildcard(const Token* name_token) {
    const Token* token = try_consume(TokenType::kRegexp);
    // After a name or a regexp group the asterisk is left for try_consume_modifier: ":a*" repeats
    // the name.
    if (name_token == nullptr && token == nullptr) token = try_consume(TokenType::kAsterisk);
    return token;
  }
  Status consume_required(TokenType type) {
    if (try_consume(type) == nullptr)
      return url_pattern_failure(UrlPatternFailure::kUnexpectedToken);
    return {};
  }
  // Joins plain and escaped characters up to the first token of another type, and returns "" if
  // there are none.
  std::string consume_text() {
    std::string text;
    for (;;) {
      const Token* token = try_consume(TokenType::kChar);
      if (token == nullptr) token = try_consume(TokenType::kEscapedChar);
      if (token == nullptr) return text;
      text += token->value;
    }
  }

  std::vector<Token> tokens_;
  // Held by reference, so the caller's options must outlive the parser.
  const PatternOptions& options_;
  EncodingCallback encode_;
  // Built once, then used both as the default for a bare ":name" and as the text that groups are
  // compared with.
  std::string segment_wildcard_;
  std::vector<Part> parts_;
  std::string pending_fixed_;
  size_t index_ = 0;
  size_t next_numeric_name_ = 0;
};

}  // namespace

Result<std::vector<Part>> parse_pattern_string(std::string_view input,
                                               const PatternOptions& options,
                                               EncodingCallback encode) {
  // The code points are a temporary that lives until this statement ends, which is long enough
  // because tokenize returns copies. The strict policy keeps invalid-char tokens from reaching the
  // parser.
  Result<std::vector<Token>> tokens = tokenize(to_code_points(input), TokenizePolicy::kStrict);
  if (!tokens) return tokens.error();
  return PatternParser(std::move(tokens).value(), options, encode).run();
}

}  // namespace base::url_pattern
