// Parts back to text: the regular expression a component compiles to, and the normalised
// pattern string a UrlPattern reports for it.

#include <string>

#include "base/ascii.h"
#include "base/url_pattern_parser.h"

namespace base::url_pattern {
namespace {

constexpr std::string_view kFullWildcardRegexp = ".*";
// Includes "/" along with the operators, so a path prefix of "/" comes out as "\/" in the
// generated source.
constexpr std::string_view kRegexpSpecials = ".+*?^${}()[]|/\\";
// The characters that the tokenizer treats specially, plus ")", which it reads as plain text
// outside a group. "/" and "." have no meaning in pattern text and stay unescaped.
constexpr std::string_view kPatternSpecials = "+*?:{}()\\";

// Works byte by byte. Both sets of specials are ASCII, so the bytes of a multi-byte UTF-8
// character never match and pass through unchanged.
std::string escape_with(std::string_view text, std::string_view specials) {
  std::string out;
  for (char c : text) {
    if (specials.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

std::string_view modifier_text(PartModifier modifier) {
  switch (modifier) {
    case PartModifier::kOptional:
      return "?";
    case PartModifier::kZeroOrMore:
      return "*";
    case PartModifier::kOneOrMore:
      return "+";
    case PartModifier::kNone:
      break;
  }
  return "";
}

// Must build the same text as the function of this name in the parser, which recognises a segment
// wildcard by comparing a group's text with it. A delimiter of "/" gives "[^\/]+?".
std::string segment_wildcard_regexp(const PatternOptions& options) {
  return "[^" + escape_regexp_string(options.delimiter) + "]+?";
}

bool single_or_optional(PartModifier modifier) {
  return modifier == PartModifier::kNone || modifier == PartModifier::kOptional;
}

std::string fixed_text_regex(const Part& part) {
  // Text with a modifier needs the group below so that the modifier covers all of it: "ab" with
  // kOptional becomes "(?:ab)?", whereas "ab?" would make only the "b" optional.
  if (part.modifier == PartModifier::kNone) return escape_regexp_string(part.value);
  return "(?:" + escape_regexp_string(part.value) + ")" + std::string(modifier_text(part.modifier));
}

// The parser stores a value only for kRegexp parts, so the text of both wildcards is rebuilt here.
std::string group_regexp(const Part& part, const PatternOptions& options) {
  if (part.type == PartType::kSegmentWildcard) return segment_wildcard_regexp(options);
  if (part.type == PartType::kFullWildcard) return std::string(kFullWildcardRegexp);
  return part.value;
}

// A capturing group, with its prefix and suffix outside it; a repeated group captures all
// repetitions, each separated by suffix and prefix.
std::string group_regex(const Part& part, const PatternOptions& options) {
  const std::string regexp = group_regexp(part, options);
  const std::string modifier(modifier_text(part.modifier));
  if (part.prefix.empty() && part.suffix.empty()) {
    if (single_or_optional(part.modifier)) return "(" + regexp + ")" + modifier;
    // The modifier sits inside the capture. With "(x)*" the group would hold just the last
    // repetition, not the whole run.
    return "((?:" + regexp + ")" + modifier + ")";
  }
  const std::string prefix = escape_regexp_string(part.prefix);
  const std::string suffix = escape_regexp_string(part.suffix);
  if (single_or_optional(part.modifier)) {
    // The modifier applies to prefix, group and suffix together: for an optional "/:id", "/7"
    // captures "7", and with the id the "/" may be missing too.
    return "(?:" + prefix + "(" + regexp + ")" + suffix + ")" + modifier;
  }
  // One repetition, then any number of further ones, each led by suffix and prefix. For "/:p+"
  // this gives "(?:\/((?:[^\/]+?)(?:\/(?:[^\/]+?))*))", so "/a/b" captures "a/b" without the first
  // "/".
  std::string out = "(?:" + prefix + "((?:" + regexp + ")(?:" + suffix + prefix + "(?:" + regexp +
                    "))*)" + suffix + ")";
  // The expression so far needs at least one repetition, which is already right for kOneOrMore;
  // the outer "?" adds the case of none.
  if (part.modifier == PartModifier::kZeroOrMore) out += "?";
  return out;
}

// Empty text gives 0, which is not a valid name code point, so callers need no separate check for
// it.
char32_t first_code_point(std::string_view text) {
  std::u32string code_points = to_code_points(text);
  return code_points.empty() ? 0 : code_points.front();
}

// Whether a part must be written inside "{...}" so that it reads back as the same part.
bool needs_grouping(const std::vector<Part>& parts, size_t index, const PatternOptions& options) {
  const Part& part = parts[index];
  // Outside braces the parser can attach only the options' prefix to a group, and no suffix at
  // all.
  if (!part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix)) return true;
  // Names made up by the parser are numbers, and a name written in a pattern cannot start with a
  // digit, so the first character tells them apart. Fixed text has an empty name and must not be
  // passed as `index`.
  const bool custom_name = !ascii::is_digit(part.name[0]);
  const Part* next = index + 1 < parts.size() ? &parts[index + 1] : nullptr;
  if (custom_name && part.type == PartType::kSegmentWildcard &&
      part.modifier == PartModifier::kNone && next != nullptr && next->prefix.empty() &&
      next->suffix.empty()) {
    // ":name" followed by name characters, or by an unnamed group, would read as one name.
    if (next->type == PartType::kFixedText) {
      // ":a" followed by the text "b" would read back as the name "ab"; "{:a}b" keeps them apart.
      if (is_valid_name_code_point(first_code_point(next->value), false)) return true;
    } else if (ascii::is_digit(next->name[0])) {
      return true;
    }
  }
  // Fixed text ending in the prefix character would lose it to this part. "/{:a}" parses to the
  // text "/" and a group without prefix, but written as "/:a" the "/" would come back as the
  // group's prefix.
  const Part* previous = index > 0 ? &parts[index - 1] : nullptr;
  return part.prefix.empty() && previous != nullptr && previous->type == PartType::kFixedText &&
         !previous->value.empty() && !options.prefix.empty() &&
         previous->value.back() == options.prefix.back();
}

std::string fixed_text_pattern(const Part& part) {
  if (part.modifier == PartModifier::kNone) return escape_pattern_string(part.value);
  return "{" + escape_pattern_string(part.value) + "}" + std::string(modifier_text(part.modifier));
}

// "*" stands for a full wildcard only where it cannot read as a modifier of what precedes.
bool full_wildcard_as_asterisk(const Part& part, const Part* previous, bool grouped) {
  // After a plain "{:a}" an asterisk would repeat that group, so "(.*)" is written instead. If the
  // previous part already has a modifier, "*" starts a new part, because the parser takes at most
  // one modifier.
  return previous == nullptr || previous->type == PartType::kFixedText ||
         previous->modifier != PartModifier::kNone || grouped || !part.prefix.empty();
}

std::string matching_part_pattern(const std::vector<Part>& parts, size_t index,
                                  const PatternOptions& options) {
  const Part& part = parts[index];
  const Part* previous = index > 0 ? &parts[index - 1] : nullptr;
  const bool custom_name = !ascii::is_digit(part.name[0]);
  const bool grouped = needs_grouping(parts, index, options);
  std::string out = grouped ? "{" : "";
  out += escape_pattern_string(part.prefix);
  if (custom_name) out += ":" + part.name;
  if (part.type == PartType::kRegexp) {
    out += "(" + part.value + ")";
  } else if (part.type == PartType::kSegmentWildcard && !custom_name) {
    // An unnamed segment wildcard has no short form, so its expression is written out and the
    // parser recognises it by its text. A named one needs nothing after ":name".
    out += "(" + segment_wildcard_regexp(options) + ")";
  } else if (part.type == PartType::kFullWildcard) {
    out += !custom_name && full_wildcard_as_asterisk(part, previous, grouped)
               ? "*"
               : "(" + std::string(kFullWildcardRegexp) + ")";
  }
  // Without the backslash a suffix would extend the name: name "a" with suffix "b" is written
  // "{:a\b}", since "{:ab}" names "ab". No name character is a pattern special, so the escaping
  // below cannot add a second backslash.
  if (part.type == PartType::kSegmentWildcard && custom_name && !part.suffix.empty() &&
      is_valid_name_code_point(first_code_point(part.suffix), false)) {
    out += "\\";
  }
  out += escape_pattern_string(part.suffix);
  if (grouped) out += "}";
  // Comes after the closing brace so that it applies to the whole group, prefix and suffix
  // included.
  out += modifier_text(part.modifier);
  return out;
}

}  // namespace

std::string escape_pattern_string(std::string_view text) {
  return escape_with(text, kPatternSpecials);
}

std::string escape_regexp_string(std::string_view text) {
  return escape_with(text, kRegexpSpecials);
}

RegexSource generate_regex_source(const std::vector<Part>& parts, const PatternOptions& options) {
  // The anchors make the expression cover the whole component; an empty part list gives "^$",
  // which accepts only empty text.
  RegexSource out{"^", {}};
  for (const Part& part : parts) {
    if (part.type == PartType::kFixedText) {
      out.source += fixed_text_regex(part);
      continue;
    }
    // Names are pushed in the order group_regex writes its captures. Fixed text adds no capture of
    // its own and so gets no name.
    out.group_names.push_back(part.name);
    out.source += group_regex(part, options);
  }
  out.source += "$";
  return out;
}

std::string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options) {
  std::string out;
  for (size_t index = 0; index < parts.size(); ++index) {
    // Matching parts get the whole list and an index because their spelling depends on the parts
    // on either side.
    out += parts[index].type == PartType::kFixedText ? fixed_text_pattern(parts[index])
                                                     : matching_part_pattern(parts, index, options);
  }
  return out;
}

}  // namespace base::url_pattern
