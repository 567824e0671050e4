#include "base/glob.h"

#include <cstddef>
#include <optional>

namespace base {
namespace {

// Bytes that do not start a valid UTF-8 sequence decode to U+DC80..U+DCFF, values no valid
// sequence produces, so they only ever match themselves.
constexpr char32_t kStrayByteBase = 0xDC00;

struct CodePoint {
  char32_t value;
  size_t size;  // bytes consumed
};

struct Utf8Lead {
  unsigned char mask;
  unsigned char pattern;
  size_t size;
  char32_t minimum;  // smallest value of this length; anything below is an overlong form
};
constexpr Utf8Lead kUtf8Leads[] = {
    {0x80, 0x00, 1, 0x0}, {0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};

// Decodes the code point at `at` (< s.size()).
CodePoint decode(std::string_view s, size_t at) {
  const auto lead = static_cast<unsigned char>(s[at]);
  const CodePoint stray = {kStrayByteBase + lead, 1};
  for (const Utf8Lead& form : kUtf8Leads) {
    if ((lead & form.mask) != form.pattern) continue;
    if (at + form.size > s.size()) return stray;
    char32_t value = lead & static_cast<unsigned char>(~form.mask);
    for (size_t i = 1; i < form.size; ++i) {
      const auto next = static_cast<unsigned char>(s[at + i]);
      if ((next & 0xC0) != 0x80) return stray;
      value = value << 6 | (next & 0x3F);
    }
    bool valid = value >= form.minimum && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    return valid ? CodePoint{value, form.size} : stray;
  }
  return stray;
}

// One member of a bracket class at `at`, with "\" escaping it; advances `at` past it.
char32_t read_class_member(std::string_view pattern, size_t& at) {
  if (pattern[at] == '\\' && at + 1 < pattern.size()) ++at;
  CodePoint member = decode(pattern, at);
  at += member.size;
  return member.value;
}

struct ClassResult {
  bool matched;
  size_t end;  // index just after the closing "]"
};

// Matches `c` against the bracket class opening at `open`; nullopt when the class is unclosed.
// A "]" right after the opening (or after "!" / "^") is a member, as is a "-" at either end.
std::optional<ClassResult> match_class(std::string_view pattern, size_t open, char32_t c) {
  size_t at = open + 1;
  bool negated = at < pattern.size() && (pattern[at] == '!' || pattern[at] == '^');
  if (negated) ++at;
  bool matched = false;
  for (size_t first = at; at < pattern.size();) {
    if (pattern[at] == ']' && at != first) return ClassResult{matched != negated, at + 1};
    char32_t low = read_class_member(pattern, at);
    char32_t high = low;
    if (at + 1 < pattern.size() && pattern[at] == '-' && pattern[at + 1] != ']') {
      ++at;
      high = read_class_member(pattern, at);
    }
    matched = matched || (low <= c && c <= high);
  }
  return std::nullopt;
}

struct Step {
  size_t pattern;  // bytes of pattern consumed
  size_t text;     // bytes of text consumed
};

// Matches the single non-star pattern element at `p` against the text at `t`.
std::optional<Step> match_element(std::string_view pattern, size_t p, std::string_view text,
                                  size_t t) {
  if (t >= text.size()) return std::nullopt;
  const char element = pattern[p];
  if (element == '?') return Step{1, decode(text, t).size};
  if (element == '[') {
    CodePoint c = decode(text, t);
    if (auto result = match_class(pattern, p, c.value)) {
      return result->matched ? std::optional<Step>(Step{result->end - p, c.size}) : std::nullopt;
    }
  }
  // A trailing "\" stands for itself.
  const bool escaped = element == '\\' && p + 1 < pattern.size();
  const char literal = escaped ? pattern[p + 1] : element;
  if (text[t] != literal) return std::nullopt;
  return Step{escaped ? size_t{2} : size_t{1}, 1};
}

}  // namespace

bool glob_match(std::string_view pattern, std::string_view text) {
  // Iterative matching that backtracks only to the most recent "*": when a later element
  // fails, that star takes one more code point. Earlier stars never need revisiting, so the
  // cost stays at O(pattern × text).
  size_t p = 0;
  size_t t = 0;
  std::optional<size_t> star_pattern;  // pattern index just after the last "*"
  size_t star_text = 0;                // text index where that star's run ends
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star_pattern = ++p;
      star_text = t;
      continue;
    }
    if (p < pattern.size()) {
      if (auto step = match_element(pattern, p, text, t)) {
        p += step->pattern;
        t += step->text;
        continue;
      }
    }
    if (!star_pattern) return false;
    star_text += decode(text, star_text).size;
    p = *star_pattern;
    t = star_text;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace base
