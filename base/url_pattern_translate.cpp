// ECMAScript regular expressions (the "v" flag grammar) rewritten for PCRE2.
//
// The rewrite keeps the capture numbering (named groups become plain groups; "\k<name>" becomes
// a numbered reference) and gives every construct its ECMAScript meaning where PCRE2's differs:
// "\d", "\w", "\s" and "\b" are ASCII/ECMAScript sets rather than Unicode classes, "." stops
// only at the four line terminators, "$" is the very end, and character classes, property
// escapes and set operations ("--", "&&", "\q{...}") are computed as sets and written out as
// code point ranges. Syntax that ECMAScript refuses (such as "\H" or "(?R)", which PCRE2 would
// accept) is refused here.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/url_pattern.h"
#include "base/url_pattern_charset.h"
#include "base/url_pattern_parser.h"
#include "base/url_pattern_regex.h"

namespace base::url_pattern {
namespace {

// Returned by peek() past the end. It lies above the last code point, 0x10FFFF, so it equals no
// character a caller tests for, and most lookahead needs no separate end check.
constexpr char32_t kEnd = 0xFFFFFFFF;
constexpr std::u32string_view kSyntaxCharacters = U"^$\\.*+?()[]{}|";
// Three sets rule characters inside "[...]": these may not stand bare, the next set may follow a
// backslash, and the third may not appear twice in a row, so "[a!!b]" is refused while "[a!b]" is
// fine.
constexpr std::u32string_view kClassSetSyntaxCharacters = U"()[]{}/-\\|";
constexpr std::u32string_view kClassSetReservedPunctuators = U"&-!#%,:;<=>@`~";
constexpr std::u32string_view kDoublePunctuatorCharacters = U"&!#$%*+,.:;<=>?@^`~";
constexpr std::u32string_view kModifierFlags = U"ims";
// PCRE2 refuses larger repeat counts.
constexpr unsigned long kMaxRepeat = 65535;

constexpr std::string_view kNotLineTerminator = "[^\\n\\r\\x{2028}\\x{2029}]";
// A double negative on purpose: "not preceded by a character that is no line terminator" holds
// after a terminator and also at the very start of the subject, where a plain positive lookbehind
// would fail. kLineEnd mirrors it for the end.
constexpr std::string_view kLineStart = "(?<![^\\n\\r\\x{2028}\\x{2029}])";
constexpr std::string_view kLineEnd = "(?![^\\n\\r\\x{2028}\\x{2029}])";

Error invalid() {
  return url_pattern_failure(UrlPatternFailure::kInvalidRegexp);
}

bool contains(std::u32string_view set, char32_t c) {
  return set.find(c) != std::u32string_view::npos;
}

// Both escape() and class_operand() use this to decide on class_escape(), which expects `pos_` at
// one of these letters.
bool is_class_escape_letter(char32_t c) {
  return contains(U"dDsSwWpP", c);
}

// --- Reading helpers shared by the group scan and the translator ------------------------------

// `count` hex digits at `pos`.
std::optional<char32_t> read_hex(std::u32string_view src, size_t& pos, size_t count) {
  char32_t value = 0;
  for (size_t i = 0; i < count; ++i) {
    // On failure `pos` may already have moved past some digits, so a caller that wants to go on
    // after a failure must pass a copy.
    if (pos >= src.size() || ascii::hex_value(src[pos]) < 0) return std::nullopt;
    value = value * 16 + static_cast<char32_t>(ascii::hex_value(src[pos++]));
  }
  return value;
}

// "u{...}" or "uXXXX" (a surrogate pair written as two escapes is one code point); `pos` is
// after the "u".
std::optional<char32_t> read_unicode_escape(std::u32string_view src, size_t& pos) {
  if (pos < src.size() && src[pos] == '{') {
    char32_t value = 0;
    size_t digits = 0;
    for (++pos; pos < src.size() && ascii::hex_value(src[pos]) >= 0; ++pos, ++digits) {
      value = value * 16 + static_cast<char32_t>(ascii::hex_value(src[pos]));
      // Checking after every digit keeps `value` from overflowing however many digits follow;
      // leading zeros remain allowed.
      if (value > 0x10FFFF) return std::nullopt;
    }
    if (digits == 0 || pos >= src.size() || src[pos] != '}') return std::nullopt;
    ++pos;
    return value;
  }
  std::optional<char32_t> lead = read_hex(src, pos, 4);
  // Anything but a lead surrogate is finished here, including a failed read.
  if (!lead || *lead < 0xD800 || *lead > 0xDBFF) return lead;
  // The trail is read through a copy, so when no valid trail follows, `pos` still points just
  // after the lead, which is then returned alone.
  size_t after = pos;
  if (after + 1 < src.size() && src[after] == '\\' && src[after + 1] == 'u') {
    after += 2;
    std::optional<char32_t> trail = read_hex(src, after, 4);
    if (trail && *trail >= 0xDC00 && *trail <= 0xDFFF) {
      pos = after;
      return 0x10000 + ((*lead - 0xD800) << 10) + (*trail - 0xDC00);
    }
  }
  return lead;
}

// A group name up to and including its ">"; `pos` is after the "<".
std::optional<std::u32string> read_group_name(std::u32string_view src, size_t& pos) {
  std::u32string name;
  while (pos < src.size() && src[pos] != '>') {
    char32_t c = src[pos++];
    if (c == '\\') {
      if (pos >= src.size() || src[pos++] != 'u') return std::nullopt;
      std::optional<char32_t> decoded = read_unicode_escape(src, pos);
      if (!decoded) return std::nullopt;
      c = *decoded;
    }
    if (!is_valid_name_code_point(c, name.empty())) return std::nullopt;
    name.push_back(c);
  }
  // Refusing empty names keeps the empty string free to mark unnamed groups in scan_groups(), so
  // "\k<...>" can never match one of those.
  if (pos >= src.size() || name.empty()) return std::nullopt;
  ++pos;
  return name;
}

// The capturing groups of a pattern, in order, with their names (empty for unnamed groups):
// back references may point forward, so they are counted before the translation.
std::vector<std::u32string> scan_groups(std::u32string_view src) {
  std::vector<std::u32string> groups;
  // Parentheses inside a class are no groups. Classes nest under this grammar, so a depth is
  // needed rather than a flag.
  size_t class_depth = 0;
  for (size_t i = 0; i < src.size(); ++i) {
    const char32_t c = src[i];
    if (c == '\\') {
      // Skips the escaped character, so that "\(" or "\[" neither opens a group nor a class.
      ++i;
    } else if (c == '[') {
      ++class_depth;
    } else if (c == ']' && class_depth > 0) {
      --class_depth;
    } else if (c == '(' && class_depth == 0) {
      if (i + 1 >= src.size() || src[i + 1] != '?') {
        // A "(" without "?" always captures. Of the "(?" forms only "(?<name>" does; "(?<=" and
        // "(?<!" are lookbehinds and are left out of the count.
        groups.emplace_back();
      } else if (i + 3 < src.size() && src[i + 2] == '<' && src[i + 3] != '=' &&
                 src[i + 3] != '!') {
        size_t pos = i + 3;
        // A malformed name still takes its place in the numbering; named_group() reports the error
        // when the translator gets there.
        groups.push_back(read_group_name(src, pos).value_or(U""));
      }
    }
  }
  return groups;
}

// --- The translator ----------------------------------------------------------------------------

struct Flags {
  bool ignore_case = false;
  bool multiline = false;
  bool dot_all = false;
};

// A class operand: its set, whether it may hold strings of other than one code point (which a
// complement cannot take), and whether it was written as a range "a-z".
struct ClassItem {
  CharSet set;
  bool may_contain_strings = false;
  bool is_range = false;
};

// A recursive descent over the source that appends PCRE2 text to `out_` as it reads. Methods move
// `pos_` past what they accept, and the first error travels up to run(), which then drops the
// partial output. Classes are the exception: they are first computed as a ClassItem and written
// once complete.
class Translator {
 public:
  Translator(std::u32string_view source, bool ignore_case)
      : src_(source), groups_(scan_groups(source)) {
    flags_.ignore_case = ignore_case;
  }

  // Good for one call: it starts from the initial state and moves the output out.
  Result<std::string> run() {
    Status parsed = disjunction();
    if (!parsed) return parsed.error();
    if (!done()) return invalid();  // an unmatched ")"
    return std::move(out_);
  }

 private:
  bool done() const { return pos_ >= src_.size(); }
  char32_t peek(size_t ahead = 0) const {
    return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : kEnd;
  }
  bool at(std::u32string_view text) const { return src_.substr(pos_).starts_with(text); }
  bool eat(char32_t c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  bool eat(std::u32string_view text) {
    if (!at(text)) return false;
    pos_ += text.size();
    return true;
  }

  // --- Disjunctions, terms, quantifiers ---

  Status disjunction() {
    // Empty alternatives are allowed, as in "a|". A ")" is left unread for group_body(), or for
    // run() to refuse at the top level.
    for (;;) {
      while (!done() && peek() != '|' && peek() != ')') {
        Status step = term();
        if (!step) return step;
      }
      if (!eat('|')) return {};
      out_ += '|';
    }
  }

  Status term() {
    // The offset where this atom's output begins, needed because a wrapper may have to be inserted
    // in front of it once the quantifier is known.
    const size_t start = out_.size();
    last_capture_ = 0;
    Result<bool> quantifiable = atom();
    if (!quantifiable) return quantifiable.error();
    return quantifier(*quantifiable, start, last_capture_);
  }

  // ECMAScript refuses an optional repetition that matches the empty string (the group is
  // then skipped and stays unset), where PCRE2 accepts it and records "". A capturing group
  // under "?", "*" or "{0,...}" gets a callout after it that refuses an empty capture.
  void refuse_empty_repetition(size_t atom_start, size_t capture, std::string_view quantifier) {
    // Comparing with "{0," works for input such as "{00,2}" as well, because brace_quantifier()
    // prints the numbers afresh.
    const bool optional = quantifier[0] == '?' || quantifier[0] == '*' ||
                          quantifier.starts_with("{0,") || quantifier == "{0}";
    if (capture == 0 || !optional) return;
    // "(a*)?" becomes "(?:(a*)(?C'1'))?". The extra group makes the quantifier cover the callout
    // too, so that a refused capture fails the repetition and not the whole match.
    out_.insert(atom_start, "(?:");
    out_ += "(?C'" + std::to_string(capture) + "'))";
  }

  Status quantifier(bool quantifiable, size_t atom_start, size_t capture) {
    std::string text;
    const char32_t c = peek();
    if (c == '*' || c == '+' || c == '?') {
      text = static_cast<char>(c);
      ++pos_;
    } else if (c == '{') {
      Result<std::string> braces = brace_quantifier();
      if (!braces) return braces.error();
      text = std::move(braces).value();
    } else {
      // No quantifier at all is fine, also after an assertion.
      return {};
    }
    if (!quantifiable) return invalid();
    // Only the lazy "?" is taken here. In "a++" the second "+" is read as the next atom and
    // refused there, so PCRE2's possessive quantifiers cannot slip through.
    if (eat('?')) text += '?';
    refuse_empty_repetition(atom_start, capture, text);
    out_ += text;
    return {};
  }

  std::optional<unsigned long> decimal() {
    if (!ascii::is_digit(peek())) return std::nullopt;
    unsigned long value = 0;
    while (ascii::is_digit(peek())) {
      // The value sticks at 65536, so long digit runs cannot overflow yet still exceed kMaxRepeat
      // and are refused by brace_quantifier().
      value = std::min(value * 10 + (src_[pos_++] - '0'), kMaxRepeat + 1);
    }
    return value;
  }

  // "{n}", "{n,}" or "{n,m}"; a brace that starts none of them is an error.
  Result<std::string> brace_quantifier() {
    ++pos_;
    std::optional<unsigned long> low = decimal();
    if (!low) return invalid();
    std::string text = "{" + std::to_string(*low);
    if (eat(',')) {
      text += ",";
      if (std::optional<unsigned long> high = decimal()) {
        // "{3,2}" is refused, and so is an upper bound above the limit; the lower bound is checked
        // after the closing brace.
        if (*high < *low || *high > kMaxRepeat) return invalid();
        text += std::to_string(*high);
      }
    }
    if (!eat('}') || *low > kMaxRepeat) return invalid();
    return text + "}";
  }

  // --- Atoms and assertions; the result says whether a quantifier may follow ---

  Result<bool> atom() {
    // No end check is needed: disjunction() calls term() only while there is input, and never at
    // "|" or ")".
    const char32_t c = src_[pos_++];
    switch (c) {
      case '^':
        out_ += flags_.multiline ? kLineStart : "^";
        return false;
      case '$':
        // PCRE2's own "$" would also match before a final newline, hence "\z".
        out_ += flags_.multiline ? kLineEnd : "\\z";
        return false;
      case '.':
        out_ += flags_.dot_all ? "(?s:.)" : kNotLineTerminator;
        return true;
      case '(':
        return group();
      case '[':
        return bracket_class();
      case '\\':
        return escape();
      default:
        // What is left to catch here is a quantifier with nothing before it and a stray "]" or
        // "}".
        if (contains(kSyntaxCharacters, c)) return invalid();
        out_ += literal_to_pcre2(c);
        return true;
    }
  }

  Result<bool> group() {
    if (!eat('?')) return capturing_group();
    if (eat(':')) return group_body("(?:", true);
    if (eat('=')) return group_body("(?=", false);
    if (eat('!')) return group_body("(?!", false);
    // The two lookbehinds must be tried before the plain "<", which would otherwise read "=" or
    // "!" as the start of a name.
    if (eat(U"<=")) return group_body("(?<=", false);
    if (eat(U"<!")) return group_body("(?<!", false);
    if (eat('<')) return named_group();
    return modifier_group();
  }

  Result<bool> capturing_group() {
    // Numbered before the body is read, so groups count by their opening parenthesis: in "((a)b)"
    // the outer one is 1 and the inner one 2. This must agree with the order in scan_groups(), on
    // which back references rely.
    const size_t number = ++captures_opened_;
    Result<bool> body = group_body("(", true);
    // Set after the body, since the terms inside it overwrite `last_capture_`.
    last_capture_ = number;
    return body;
  }

  Result<bool> group_body(std::string_view open, bool quantifiable) {
    out_ += open;
    Status body = disjunction();
    if (!body) return body.error();
    if (!eat(')')) return invalid();
    out_ += ')';
    // Forgets the captures inside the body, so a quantifier after "(?:(a))" gets no callout;
    // capturing_group() puts its own number back.
    last_capture_ = 0;
    return quantifiable;
  }

  // Names only matter to "\k<name>", which becomes a numbered reference.
  Result<bool> named_group() {
    std::optional<std::u32string> name = read_group_name(src_, pos_);
    if (!name) return invalid();
    for (const std::u32string& seen : seen_names_) {
      if (seen == *name) return invalid();
    }
    // Recorded before the body is read, so a nested group cannot reuse the name either.
    seen_names_.push_back(std::move(name).value());
    return capturing_group();
  }

  std::u32string read_flags() {
    std::u32string flags;
    while (contains(kModifierFlags, peek())) flags.push_back(src_[pos_++]);
    return flags;
  }

  static bool valid_modifiers(std::u32string_view add, std::u32string_view remove, bool has_dash) {
    // "(?-:a)" is refused. A flag may appear once in both lists together, which rules out
    // "(?ii:a)" and "(?i-i:a)".
    if (has_dash && add.empty() && remove.empty()) return false;
    std::u32string all(add);
    all += remove;
    for (size_t i = 0; i < all.size(); ++i) {
      if (all.find(all[i], i + 1) != std::u32string::npos) return false;
    }
    return true;
  }

  // "(?ims-ims:...)": flags for the group alone.
  Result<bool> modifier_group() {
    const std::u32string add = read_flags();
    const bool has_dash = eat('-');
    const std::u32string remove = has_dash ? read_flags() : U"";
    // Other "(?" syntax ends here too: "(?R)" has no flags and no ":", so it is refused.
    if (!eat(':') || !valid_modifiers(add, remove, has_dash)) return invalid();
    const Flags saved = flags_;
    for (char32_t flag : add) set_flag(flag, true);
    for (char32_t flag : remove) set_flag(flag, false);
    const bool case_changed = flags_.ignore_case != saved.ignore_case;
    // Only a change of case sensitivity is passed on to PCRE2. The "m" and "s" flags take effect
    // through what atom() writes for "^", "$" and ".", so "(?s:.)" comes out as "(?:(?s:.))".
    const std::string open = !case_changed ? "(?:" : flags_.ignore_case ? "(?i:" : "(?-i:";
    Result<bool> body = group_body(open, true);
    // The flags end with the group; text after the ")" uses the outer ones again.
    flags_ = saved;
    return body;
  }

  void set_flag(char32_t flag, bool on) {
    if (flag == 'i') flags_.ignore_case = on;
    if (flag == 'm') flags_.multiline = on;
    if (flag == 's') flags_.dot_all = on;
  }

  // --- Escapes ---

  Result<bool> escape() {
    const char32_t c = peek();
    // Outside a class "\b" is an assertion and takes no quantifier; inside one,
    // class_set_character() reads it as a backspace.
    if (c == 'b' || c == 'B') {
      ++pos_;
      out_ += word_boundary(c == 'b');
      return false;
    }
    if (c >= '1' && c <= '9') return backreference();
    if (c == 'k') return named_backreference();
    if (is_class_escape_letter(c)) {
      Result<ClassItem> item = class_escape();
      if (!item) return item.error();
      out_ += char_set_to_pcre2(item->set.get());
      return true;
    }
    Result<char32_t> escaped = character_escape();
    if (!escaped) return escaped.error();
    out_ += literal_to_pcre2(*escaped);
    return true;
  }

  Result<bool> backreference() {
    std::optional<unsigned long> number = decimal();
    // All digits belong to the number: with three groups "\12" is refused rather than read as "\1"
    // and a "2".
    if (!number || *number > groups_.size()) return invalid();
    out_ += "\\g{" + std::to_string(*number) + "}";
    return true;
  }

  Result<bool> named_backreference() {
    ++pos_;
    if (!eat('<')) return invalid();
    std::optional<std::u32string> name = read_group_name(src_, pos_);
    if (!name) return invalid();
    for (size_t index = 0; index < groups_.size(); ++index) {
      if (groups_[index] == *name) {
        // The braces keep following digits apart: "\k<a>0" becomes "\g{1}0", not a reference to
        // group 10.
        out_ += "\\g{" + std::to_string(index + 1) + "}";
        return true;
      }
    }
    return invalid();
  }

  std::string word_boundary(bool boundary) {
    CharSet word = class_escape_set('w');
    if (flags_.ignore_case) close_over_case(word.get());
    const std::string w = char_set_to_pcre2(word.get());
    // One side must be a word character and the other not. The negative lookarounds also hold at
    // the ends of the subject: before the "a" of "a" the second branch matches, as nothing
    // precedes it.
    if (boundary) return "(?:(?<=" + w + ")(?!" + w + ")|(?<!" + w + ")(?=" + w + "))";
    return "(?:(?<=" + w + ")(?=" + w + ")|(?<!" + w + ")(?!" + w + "))";
  }

  // The escapes that stand for one code point; `pos_` is after the backslash.
  Result<char32_t> character_escape() {
    if (done()) return invalid();
    const char32_t c = src_[pos_++];
    switch (c) {
      case 'f':
        return 0x0C;
      case 'n':
        return 0x0A;
      case 'r':
        return 0x0D;
      case 't':
        return 0x09;
      case 'v':
        return 0x0B;
      case 'c':
        if (!ascii::is_alpha(peek())) return invalid();
        // Control letters keep their low five bits: "\cJ" is 74 % 32 = 10, a line feed, and "\cj"
        // gives the same.
        return src_[pos_++] % 32;
      case '0':
        // "\0" is NUL only when no digit follows; "\01" would be an octal escape, which is
        // refused.
        if (ascii::is_digit(peek())) return invalid();
        return 0;
      case 'x':
        return from_optional(read_hex(src_, pos_, 2));
      case 'u':
        return from_optional(read_unicode_escape(src_, pos_));
      default:
        // Just syntax characters and "/" may be escaped to themselves, so unknown letters such as
        // "\H" fail.
        if (contains(kSyntaxCharacters, c) || c == '/') return c;
        return invalid();
    }
  }

  static Result<char32_t> from_optional(std::optional<char32_t> value) {
    if (!value) return invalid();
    return *value;
  }

  // "\d", "\D", "\s", "\S", "\w", "\W", "\p{...}", "\P{...}"; `pos_` is at the letter.
  Result<ClassItem> class_escape() {
    const char32_t letter = src_[pos_++];
    ClassItem item;
    if (letter == 'p' || letter == 'P') {
      Result<ClassItem> property = property_escape();
      if (!property) return property;
      item = std::move(property).value();
    } else {
      // Setting bit 0x20 turns the capital into its small letter, so "D" yields the set of "d",
      // complemented below.
      item = leaf(class_escape_set(letter | 0x20));
    }
    if (letter == 'P' || letter == 'D' || letter == 'S' || letter == 'W') {
      // A complement is defined over single code points only, so a capital "P" with a property of
      // strings is an error.
      if (item.may_contain_strings) return invalid();
      uset_complement(item.set.get());
    }
    return item;
  }

  std::string read_property_word(bool allow_digits) {
    std::string word;
    while (ascii::is_alpha(peek()) || peek() == '_' || (allow_digits && ascii::is_digit(peek()))) {
      word += static_cast<char>(src_[pos_++]);
    }
    return word;
  }

  Result<ClassItem> property_escape() {
    if (!eat('{')) return invalid();
    std::string name = read_property_word(true);
    std::optional<std::string> value;
    // `value` stays unset without "=" and is an empty string for "{Name=}", so property_set() can
    // tell the two apart.
    if (eat('=')) value = read_property_word(true);
    if (!eat('}')) return invalid();
    bool may_contain_strings = false;
    std::optional<CharSet> set = property_set(name, value, may_contain_strings);
    if (!set) return invalid();
    ClassItem item = leaf(std::move(set).value());
    item.may_contain_strings = may_contain_strings;
    return item;
  }

  ClassItem leaf(CharSet set) const {
    // Case closure is done on each operand, before any complement, intersection or subtraction.
    // Done afterwards, it could bring back letters that the operation had just taken out.
    if (flags_.ignore_case) close_over_case(set.get());
    return ClassItem{std::move(set), false, false};
  }

  // --- Character classes ---

  Result<bool> bracket_class() {
    Result<ClassItem> item = class_contents();
    if (!item) return item.error();
    out_ += char_set_to_pcre2(item->set.get());
    return true;
  }

  // After "[": the contents, the "]", and the complement for "[^...]".
  Result<ClassItem> class_contents() {
    const bool negated = eat('^');
    Result<ClassItem> item = class_set_expression();
    if (!item) return item;
    if (!eat(']')) return invalid();
    if (negated) {
      if (item->may_contain_strings) return invalid();
      // "[^]" complements the empty set and so matches any code point.
      uset_complement(item->set.get());
    }
    // Brackets turn a range into an ordinary operand: "[[a-z]--b]" is accepted while "[a-z--b]" is
    // not.
    item->is_range = false;
    return item;
  }

  Result<ClassItem> class_set_expression() {
    if (peek() == ']') return ClassItem{empty_char_set(), false, false};
    Result<ClassItem> first = class_operand(true);
    if (!first) return first;
    // The text after the first operand settles which form the class has; a class with a single
    // operand goes through class_union(), which returns it at once.
    if (at(U"&&")) return class_operation(std::move(first).value(), U"&&");
    if (at(U"--")) return class_operation(std::move(first).value(), U"--");
    return class_union(std::move(first).value());
  }

  Result<ClassItem> class_union(ClassItem union_set) {
    while (peek() != ']') {
      // An operator after two or more plain operands, as in "[ab&&c]", is refused.
      if (done() || at(U"&&") || at(U"--")) return invalid();
      Result<ClassItem> next = class_operand(true);
      if (!next) return next;
      uset_addAll(union_set.set.get(), next->set.get());
      union_set.may_contain_strings |= next->may_contain_strings;
    }
    union_set.is_range = false;
    return union_set;
  }

  // "A&&B&&C" or "A--B--C"; operators do not mix, and ranges need brackets.
  Result<ClassItem> class_operation(ClassItem result, std::u32string_view op) {
    if (result.is_range) return invalid();
    const bool intersection = op == U"&&";
    while (eat(op)) {
      // "[a&&&b]" is an error rather than an intersection with "&".
      if (intersection && peek() == '&') return invalid();
      Result<ClassItem> next = class_operand(false);
      if (!next) return next;
      if (intersection) {
        uset_retainAll(result.set.get(), next->set.get());
        // An intersection can hold strings only if both sides can. For a subtraction the flag of
        // the left side stands, as removing adds nothing.
        result.may_contain_strings &= next->may_contain_strings;
      } else {
        uset_removeAll(result.set.get(), next->set.get());
      }
    }
    // Catches a mixed operator such as "[a&&b--c]", a plain operand after the last one, and a
    // range written without brackets.
    if (peek() != ']') return invalid();
    return result;
  }

  Result<ClassItem> class_operand(bool allow_range) {
    if (done()) return invalid();
    if (eat('[')) return class_contents();
    if (peek() == '\\' && is_class_escape_letter(peek(1))) {
      ++pos_;
      return class_escape();
    }
    if (peek() == '\\' && peek(1) == 'q' && peek(2) == '{') {
      pos_ += 3;
      return class_strings();
    }
    Result<char32_t> low = class_set_character();
    if (!low) return low.error();
    // A "-" starts a range unless another one follows: in "[a--b]" the two form the subtraction
    // operator. Within an operation no range is read at all.
    if (!allow_range || peek() != '-' || peek(1) == '-') return leaf(char_range_set(*low, *low));
    ++pos_;
    // The upper end must be a single character, so "[a-]" and "[a-\d]" both fail here.
    Result<char32_t> high = class_set_character();
    if (!high) return high.error();
    if (*high < *low) return invalid();
    ClassItem item = leaf(char_range_set(*low, *high));
    item.is_range = true;
    return item;
  }

  Result<char32_t> class_set_character() {
    if (done()) return invalid();
    const char32_t c = src_[pos_];
    if (c == '\\') {
      const char32_t next = peek(1);
      // These must be handled before character_escape(), which refuses escapes such as "\-" and
      // "\b".
      if (contains(kClassSetReservedPunctuators, next) || next == 'b') {
        pos_ += 2;
        return next == 'b' ? 0x08 : next;
      }
      ++pos_;
      return character_escape();
    }
    if (contains(kClassSetSyntaxCharacters, c)) return invalid();
    if (peek(1) == c && contains(kDoublePunctuatorCharacters, c)) return invalid();
    ++pos_;
    return c;
  }

  // After "\q{": strings separated by "|", up to "}".
  Result<ClassItem> class_strings() {
    ClassItem item{empty_char_set(), false, false};
    std::u32string current;
    for (;;) {
      if (done()) return invalid();
      const bool last = eat('}');
      // Both separators are taken before class_set_character(), which refuses them bare; an
      // escaped "\|" still reaches it and joins the string.
      if (last || eat('|')) {
        // "\q{ab|c|}" yields "ab", "c" and the empty string; the first and last set the flag,
        // while "c" is an ordinary one-character member.
        if (current.size() != 1) item.may_contain_strings = true;
        add_string(item.set.get(), current);
        current.clear();
        if (last) break;
        continue;
      }
      Result<char32_t> c = class_set_character();
      if (!c) return c.error();
      current.push_back(*c);
    }
    // Closed here directly, as leaf() would reset `may_contain_strings`.
    if (flags_.ignore_case) close_over_case(item.set.get());
    return item;
  }

  // A view only: the text must outlive the translator. It is declared before `groups_` in step
  // with the constructor's initialiser order.
  std::u32string_view src_;
  // Filled before translation starts, so its size limits numbered references and "\k<name>" can
  // find groups that open later; group n is at index n - 1.
  std::vector<std::u32string> groups_;
  std::vector<std::u32string> seen_names_;
  Flags flags_;
  size_t pos_ = 0;
  size_t captures_opened_ = 0;
  size_t last_capture_ = 0;  // the number of the group the last atom was, 0 for other atoms
  std::string out_;
};

}  // namespace

Result<std::string> translate_regex(std::string_view ecmascript, bool ignore_case) {
  // Kept in a local because Translator holds just a view of it; passing the conversion result
  // directly to a stored translator would leave that view dangling.
  const std::u32string source = to_code_points(ecmascript);
  return Translator(source, ignore_case).run();
}

}  // namespace base::url_pattern
