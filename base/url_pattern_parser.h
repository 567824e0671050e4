#pragma once
// The pieces of URL pattern compilation below the UrlPattern class: the tokenizer, the parser
// of one component's pattern string into parts, and the two generators that turn parts back
// into a regular expression and into a normalised pattern string.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace base::url_pattern {

// --- Text helpers: pattern positions count code points, so the tokenizer reads UTF-32. ------

std::u32string to_code_points(std::string_view utf8);
std::string to_utf8(std::u32string_view code_points);
// A code point that may start (`first`) or continue a group name: an identifier code point.
bool is_valid_name_code_point(char32_t code_point, bool first);

// --- Tokenizer -------------------------------------------------------------------------------

enum class TokenType {
  kOpen,           // "{"
  kClose,          // "}"
  kRegexp,         // "(...)", value without the parentheses
  kName,           // ":name", value without the colon
  kChar,           // any other code point
  kEscapedChar,    // "\x", value without the backslash
  kOtherModifier,  // "?" or "+"
  kAsterisk,       // "*"
  kEnd,
  kInvalidChar,  // only under the lenient policy: what the strict policy refuses
};

struct Token {
  TokenType type = TokenType::kEnd;
  size_t index = 0;  // code point position in the input
  std::string value;
};

// Strict refuses malformed escapes, names and regexp groups; lenient turns them into
// kInvalidChar tokens (the constructor-string parser only needs to find the separators).
enum class TokenizePolicy { kStrict, kLenient };

Result<std::vector<Token>> tokenize(std::u32string_view input, TokenizePolicy policy);

// --- Parts -----------------------------------------------------------------------------------

enum class PartType { kFixedText, kRegexp, kSegmentWildcard, kFullWildcard };
enum class PartModifier { kNone, kOptional, kZeroOrMore, kOneOrMore };

struct Part {
  PartType type = PartType::kFixedText;
  std::string value;  // the fixed text, or the regexp of a kRegexp part
  PartModifier modifier = PartModifier::kNone;
  std::string name;
  std::string prefix;
  std::string suffix;
};

// What a component's pattern syntax depends on: the delimiter a segment wildcard stops at and
// the prefix a named group takes along ("/" in pathnames).
struct PatternOptions {
  std::string_view delimiter;
  std::string_view prefix;
  bool ignore_case = false;
};

inline constexpr PatternOptions kDefaultOptions{"", "", false};
inline constexpr PatternOptions kHostnameOptions{".", "", false};
inline constexpr PatternOptions kPathnameOptions{"/", "/", false};

// Canonicalises the fixed text of a component (percent-encoding, IDNA, ...); fails for text the
// component cannot hold.
using EncodingCallback = Result<std::string> (*)(std::string_view);

Result<std::vector<Part>> parse_pattern_string(std::string_view input,
                                               const PatternOptions& options,
                                               EncodingCallback encode);

// --- Generators ------------------------------------------------------------------------------

struct RegexSource {
  std::string source;  // ECMAScript syntax, anchored at both ends
  std::vector<std::string> group_names;
};

RegexSource generate_regex_source(const std::vector<Part>& parts, const PatternOptions& options);
std::string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options);

// Backslash before every character with a meaning in pattern strings / in regular expressions.
std::string escape_pattern_string(std::string_view text);
std::string escape_regexp_string(std::string_view text);

}  // namespace base::url_pattern
