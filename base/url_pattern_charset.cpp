/*
 * Turns the character sets of a pattern's regular expressions into PCRE2 source text. Sets are
 * held as ICU USets: the makers build one from a range, an escape letter or a Unicode property,
 * and close_over_case() can widen it in place. char_set_to_pcre2() then writes the result as
 * explicit ranges, with multi-code-point strings as alternatives ahead of them. Names are matched
 * exactly against the tables here or ICU's own spellings, and std::nullopt reports an unknown one.
 * Case closure has to come before any complement and before the set is written out, because the
 * text no longer carries the set.
 */
#include "base/url_pattern_charset.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/ascii.h"
#include "base/url_pattern_parser.h"

namespace base::url_pattern {
namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

// The binary properties a "\p{...}" may name, by long and short name; ASCII, Any and Assigned
// are not ICU properties and are built separately.
struct BinaryProperty {
  std::string_view name;
  std::string_view alias;
};

// A name is compared with this table exactly before ICU sees it, because ICU's own lookup is
// loose. A property missing here is refused even if ICU knows it.
constexpr BinaryProperty kBinaryProperties[] = {
    {"ASCII_Hex_Digit", "AHex"},
    {"Alphabetic", "Alpha"},
    {"Bidi_Control", "Bidi_C"},
    {"Bidi_Mirrored", "Bidi_M"},
    {"Case_Ignorable", "CI"},
    {"Cased", "Cased"},
    {"Changes_When_Casefolded", "CWCF"},
    {"Changes_When_Casemapped", "CWCM"},
    {"Changes_When_Lowercased", "CWL"},
    {"Changes_When_NFKC_Casefolded", "CWKCF"},
    {"Changes_When_Titlecased", "CWT"},
    {"Changes_When_Uppercased", "CWU"},
    {"Dash", "Dash"},
    {"Default_Ignorable_Code_Point", "DI"},
    {"Deprecated", "Dep"},
    {"Diacritic", "Dia"},
    {"Emoji", "Emoji"},
    {"Emoji_Component", "EComp"},
    {"Emoji_Modifier", "EMod"},
    {"Emoji_Modifier_Base", "EBase"},
    {"Emoji_Presentation", "EPres"},
    {"Extended_Pictographic", "ExtPict"},
    {"Extender", "Ext"},
    {"Grapheme_Base", "Gr_Base"},
    {"Grapheme_Extend", "Gr_Ext"},
    {"Hex_Digit", "Hex"},
    {"IDS_Binary_Operator", "IDSB"},
    {"IDS_Trinary_Operator", "IDST"},
    {"ID_Continue", "IDC"},
    {"ID_Start", "IDS"},
    {"Ideographic", "Ideo"},
    {"Join_Control", "Join_C"},
    {"Logical_Order_Exception", "LOE"},
    {"Lowercase", "Lower"},
    {"Math", "Math"},
    {"Noncharacter_Code_Point", "NChar"},
    {"Pattern_Syntax", "Pat_Syn"},
    {"Pattern_White_Space", "Pat_WS"},
    {"Quotation_Mark", "QMark"},
    {"Radical", "Radical"},
    {"Regional_Indicator", "RI"},
    {"Sentence_Terminal", "STerm"},
    {"Soft_Dotted", "SD"},
    {"Terminal_Punctuation", "Term"},
    {"Unified_Ideograph", "UIdeo"},
    {"Uppercase", "Upper"},
    {"Variation_Selector", "VS"},
    {"White_Space", "space"},
    {"XID_Continue", "XIDC"},
    {"XID_Start", "XIDS"},
};

// Emoji properties whose members include sequences of several code points.
constexpr std::string_view kStringProperties[] = {
    "Basic_Emoji",
    "Emoji_Keycap_Sequence",
    "RGI_Emoji_Modifier_Sequence",
    "RGI_Emoji_Flag_Sequence",
    "RGI_Emoji_Tag_Sequence",
    "RGI_Emoji_ZWJ_Sequence",
    "RGI_Emoji",
};

struct ValueProperty {
  std::string_view name;
  std::string_view alias;
  UProperty lookup;  // the property whose value names are checked
  UProperty apply;   // the property the set is built from
};

// General_Category uses the mask form so that a group such as "L" is one value with several bits
// set. Script_Extensions takes its values from the names of Script, but builds its set from the
// extensions.
constexpr ValueProperty kValueProperties[] = {
    {"General_Category", "gc", UCHAR_GENERAL_CATEGORY_MASK, UCHAR_GENERAL_CATEGORY_MASK},
    {"Script", "sc", UCHAR_SCRIPT, UCHAR_SCRIPT},
    {"Script_Extensions", "scx", UCHAR_SCRIPT, UCHAR_SCRIPT_EXTENSIONS},
};

// ECMAScript takes property value names exactly as the Unicode alias files write them, while
// ICU's lookup ignores case and underscores: the lookup finds the value, then one of its names
// must match exactly.
std::optional<int32_t> exact_value(UProperty property, std::string_view value) {
  // The ICU call needs a terminated string, which a string_view does not promise.
  const std::string text(value);
  const int32_t found = u_getPropertyValueEnum(property, text.c_str());
  if (found == UCHAR_INVALID_CODE) return std::nullopt;
  // Choice 0 is the short name, 1 the long one, and higher numbers further aliases; a missing
  // choice gives null and is skipped. For "greek" the lookup succeeds, but neither "Grek" nor
  // "Greek" equals it, so the value is refused.
  for (int choice = 0; choice < 8; ++choice) {
    const char* name =
        u_getPropertyValueName(property, found, static_cast<UPropertyNameChoice>(choice));
    if (name != nullptr && text == name) return found;
  }
  return std::nullopt;
}

// An ICU failure yields the empty set, not an error, so the resulting atom matches nothing.
CharSet applied(UProperty property, int32_t value) {
  CharSet set = empty_char_set();
  UErrorCode status = U_ZERO_ERROR;
  uset_applyIntPropertyValue(set.get(), property, value, &status);
  if (U_FAILURE(status)) return empty_char_set();
  return set;
}

std::optional<CharSet> value_property_set(std::string_view name, std::string_view value) {
  for (const ValueProperty& property : kValueProperties) {
    if (name != property.name && name != property.alias) continue;
    std::optional<int32_t> found = exact_value(property.lookup, value);
    if (!found) return std::nullopt;
    return applied(property.apply, *found);
  }
  return std::nullopt;
}

std::optional<CharSet> special_property_set(std::string_view name) {
  if (name == "Any") return char_range_set(0, kMaxCodePoint);
  if (name == "ASCII") return char_range_set(0, 0x7F);
  if (name == "Assigned") {
    // Cn is the category of unassigned code points, so its complement is the assigned ones.
    CharSet set = applied(UCHAR_GENERAL_CATEGORY_MASK, U_GC_CN_MASK);
    uset_complement(set.get());
    return set;
  }
  return std::nullopt;
}

std::optional<CharSet> lone_property_set(std::string_view name, bool& may_contain_strings) {
  if (std::optional<CharSet> special = special_property_set(name)) return special;
  // A lone name may be a General_Category value, as in "\p{Lu}"; a script needs its property name
  // in front.
  if (std::optional<int32_t> category = exact_value(UCHAR_GENERAL_CATEGORY_MASK, name)) {
    return applied(UCHAR_GENERAL_CATEGORY_MASK, *category);
  }
  for (const BinaryProperty& property : kBinaryProperties) {
    if (name == property.name || name == property.alias) {
      // ICU is asked by the long name whichever spelling matched; the value 1 selects the code
      // points that have the property.
      return applied(u_getPropertyEnum(std::string(property.name).c_str()), 1);
    }
  }
  for (std::string_view property : kStringProperties) {
    if (name != property) continue;
    may_contain_strings = true;
    return applied(u_getPropertyEnum(std::string(property).c_str()), 1);
  }
  return std::nullopt;
}

std::u32string utf16_to_code_points(const UChar* text, int32_t length) {
  std::u32string out;
  // U16_NEXT advances i itself, by two units for a surrogate pair; an unpaired surrogate comes out
  // unchanged.
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U16_NEXT(text, i, length, c);
    out.push_back(static_cast<char32_t>(c));
  }
  return out;
}

std::vector<std::u32string> strings_of(const USet* set) {
  std::vector<std::u32string> out;
  std::vector<UChar> buffer(64);
  // ICU numbers the ranges of a set first and its strings after them, so starting at the range
  // count visits the strings alone.
  for (int32_t item = uset_getRangeCount(set); item < uset_getItemCount(set); ++item) {
    UChar32 start = 0;
    UChar32 end = 0;
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uset_getItem(set, item, &start, &end, buffer.data(),
                                  static_cast<int32_t>(buffer.size()), &status);
    // On overflow the returned length is the size needed, so a string of 70 units grows the buffer
    // to 71. The status must be reset, since ICU functions do nothing when handed a failed one.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      buffer.resize(static_cast<size_t>(length) + 1);
      status = U_ZERO_ERROR;
      length = uset_getItem(set, item, &start, &end, buffer.data(),
                            static_cast<int32_t>(buffer.size()), &status);
    }
    if (U_SUCCESS(status)) out.push_back(utf16_to_code_points(buffer.data(), length));
  }
  return out;
}

// Maps each code point to exactly one, so the length never changes: U+00DF stays itself and does
// not become "ss".
std::u32string simple_fold(std::u32string_view text) {
  std::u32string out;
  for (char32_t c : text) {
    out.push_back(static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)));
  }
  return out;
}

std::string hex_escape(char32_t c) {
  // The longest result, "\x{10FFFF}", takes 11 bytes with its terminator.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "\\x{%X}", static_cast<unsigned>(c));
  return buffer;
}

// The code point ranges of a set as a PCRE2 class body, surrogates left out (no UTF-8 subject
// holds one).
std::string ranges_to_pcre2(const USet* set) {
  std::string out;
  // Digits and the underscore come out as "\x{30}-\x{39}\x{5F}". Surrogates must be gone already:
  // char_set_to_pcre2() removes them before calling.
  for (int32_t range = 0; range < uset_getRangeCount(set); ++range) {
    UChar32 low = 0;
    UChar32 high = 0;
    UErrorCode status = U_ZERO_ERROR;
    uset_getItem(set, range, &low, &high, nullptr, 0, &status);
    out += hex_escape(static_cast<char32_t>(low));
    if (high > low) out += "-" + hex_escape(static_cast<char32_t>(high));
  }
  return out;
}

// A negated class over the whole code point range leaves nothing to match. "[]" would not do, as
// PCRE2 by default reads a "]" right after "[" as a literal.
constexpr std::string_view kNever = "[^\\x{0}-\\x{10FFFF}]";

}  // namespace

CharSet empty_char_set() {
  return CharSet(uset_openEmpty());
}

CharSet char_range_set(char32_t low, char32_t high) {
  return CharSet(uset_open(static_cast<UChar32>(low), static_cast<UChar32>(high)));
}

void add_string(USet* set, std::u32string_view text) {
  std::vector<UChar> utf16;
  for (char32_t c : text) {
    // USet strings are UTF-16, so U+1F600 is stored as the pair D83D DE00.
    if (c > 0xFFFF) {
      utf16.push_back(static_cast<UChar>(U16_LEAD(c)));
      utf16.push_back(static_cast<UChar>(U16_TRAIL(c)));
    } else {
      utf16.push_back(static_cast<UChar>(c));
    }
  }
  uset_addString(set, utf16.data(), static_cast<int32_t>(utf16.size()));
}

// Any letter but 'd' and 'w' gets the white space set; negation is not handled here.
CharSet class_escape_set(char32_t letter) {
  CharSet set = empty_char_set();
  if (letter == 'd') {
    uset_addRange(set.get(), '0', '9');
  } else if (letter == 'w') {
    uset_addRange(set.get(), '0', '9');
    uset_addRange(set.get(), 'A', 'Z');
    uset_addRange(set.get(), 'a', 'z');
    uset_add(set.get(), '_');
  } else {
    // This assignment replaces the set, so the additions must follow it. Zs supplies the space and
    // U+00A0, but not the controls from tab to carriage return, the line separators or U+FEFF.
    set = applied(UCHAR_GENERAL_CATEGORY_MASK, U_GC_ZS_MASK);
    uset_addRange(set.get(), 0x09, 0x0D);
    for (UChar32 c : {0x2028, 0x2029, 0xFEFF}) uset_add(set.get(), c);
  }
  return set;
}

std::optional<CharSet> property_set(std::string_view name, std::optional<std::string_view> value,
                                    bool& may_contain_strings) {
  may_contain_strings = false;
  if (value) return value_property_set(name, *value);
  return lone_property_set(name, may_contain_strings);
}

void close_over_case(USet* set) {
  // The strings are set aside so that the closure works on code points alone. It can add strings
  // of its own: U+00DF brings in U+1E9E and also "ss", which the second removal drops. The saved
  // strings then return in folded form.
  std::vector<std::u32string> strings = strings_of(set);
  uset_removeAllStrings(set);
  uset_closeOver(set, USET_CASE_INSENSITIVE);
  uset_removeAllStrings(set);
  for (const std::u32string& text : strings) add_string(set, simple_fold(text));
}

std::string char_set_to_pcre2(const USet* set) {
  // Works on a clone, so the caller's set keeps its strings and surrogates.
  CharSet code_points(uset_clone(set));
  uset_removeAllStrings(code_points.get());
  uset_removeRange(code_points.get(), 0xD800, 0xDFFF);
  std::vector<std::u32string> strings = strings_of(set);
  std::erase_if(strings, [](const std::u32string& s) {
    return std::any_of(s.begin(), s.end(), [](char32_t c) { return c >= 0xD800 && c <= 0xDFFF; });
  });
  const bool has_code_points = !uset_isEmpty(code_points.get());
  if (strings.empty()) {
    return has_code_points ? "[" + ranges_to_pcre2(code_points.get()) + "]" : std::string(kNever);
  }
  // PCRE2 takes the first alternative that succeeds, so a string must come before any shorter one
  // that is its prefix. The stable sort keeps ICU's order among equal lengths.
  std::stable_sort(
      strings.begin(), strings.end(),
      [](const std::u32string& a, const std::u32string& b) { return a.size() > b.size(); });
  // The group does not capture, so the numbering of the pattern's own groups is not shifted.
  std::string out = "(?:";
  for (const std::u32string& text : strings) {
    for (char32_t c : text) out += literal_to_pcre2(c);
    out += "|";
  }
  // Each string left a "|" behind it. Without code points kNever fills the last alternative, which
  // would otherwise be empty and match without consuming anything.
  out += has_code_points ? "[" + ranges_to_pcre2(code_points.get()) + "]" : std::string(kNever);
  return out + ")";
}

std::string literal_to_pcre2(char32_t c) {
  if (c >= 0xD800 && c <= 0xDFFF) return std::string(kNever);
  // Only ASCII letters and digits are written plainly; "." becomes "\x{2E}", so no character can
  // act as regular expression syntax.
  if (ascii::is_alnum(c)) return std::string(1, static_cast<char>(c));
  return hex_escape(c);
}

}  // namespace base::url_pattern
