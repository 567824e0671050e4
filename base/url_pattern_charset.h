#pragma once
// Character sets of the regular expressions in URL patterns: the class escapes, Unicode
// property escapes and bracketed classes of ECMAScript, computed exactly as sets (ICU) and
// written out as explicit code point ranges that PCRE2 reads the same way.

#include <unicode/uset.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace base::url_pattern {

struct USetCloser {
  void operator()(USet* set) const { uset_close(set); }
};
using CharSet = std::unique_ptr<USet, USetCloser>;

CharSet empty_char_set();
CharSet char_range_set(char32_t low, char32_t high);
void add_string(USet* set, std::u32string_view text);

// "\d", "\s" and "\w" (ASCII digits, white space and line terminators, ASCII word characters).
CharSet class_escape_set(char32_t letter);

// The set of "\p{name=value}" or "\p{name}"; std::nullopt for a name or value that ECMAScript
// does not know. `may_contain_strings` is set for the emoji properties of strings.
std::optional<CharSet> property_set(std::string_view name, std::optional<std::string_view> value,
                                    bool& may_contain_strings);

// Adds every code point that matches a member without regard to case, and folds the strings,
// so that set operations and complements agree with case-insensitive matching.
void close_over_case(USet* set);

// A PCRE2 atom matching one member of `set` (strings longest first); never matches when the
// set is empty.
std::string char_set_to_pcre2(const USet* set);
// A PCRE2 atom matching exactly `code_point`.
std::string literal_to_pcre2(char32_t code_point);

}  // namespace base::url_pattern
