/*
 * Reads accelerator text into modifier flags and one key code, and turns such a record back into a
 * menu label. parse_accelerator cuts the text at the plus signs, trims and upper-cases each piece,
 * and looks it up first as a modifier and then as a key. Keys come from a table of names or,
 * failing that, from families that build the code out of a prefix and a letter or number. The
 * label functions read the same key table in the other direction. The tables are constant, so
 * calls share no changing state.
 */
#include "webhost/accelerator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <vector>

namespace webhost {

namespace {

// The order is that of kFlags in add_modifier, which is indexed by these values; change both
// together.
enum class Modifier { Control, Shift, Alt, Meta };

struct ModifierToken {
  std::string_view token;
  Modifier modifier;
};

// Tokens are compared with upper-cased text, so an entry in lower case would not match. CMDORCTRL
// means Control here, while CMD alone means Meta.
constexpr std::array kModifierTokens = {
    ModifierToken{"CTRL", Modifier::Control},
    ModifierToken{"CONTROL", Modifier::Control},
    ModifierToken{"CMDORCTRL", Modifier::Control},
    ModifierToken{"CMDORCONTROL", Modifier::Control},
    ModifierToken{"COMMANDORCTRL", Modifier::Control},
    ModifierToken{"COMMANDORCONTROL", Modifier::Control},
    ModifierToken{"SHIFT", Modifier::Shift},
    ModifierToken{"ALT", Modifier::Alt},
    ModifierToken{"OPTION", Modifier::Alt},
    ModifierToken{"SUPER", Modifier::Meta},
    ModifierToken{"CMD", Modifier::Meta},
    ModifierToken{"COMMAND", Modifier::Meta},
};

// Several tokens may share one code; a one-character token also serves as the menu label of its
// code.
struct KeyToken {
  std::string_view token;
  std::string_view code;
};

// Named keys beyond the letter, digit and function-key families handled by rule.
constexpr std::array kKeyTokens = {
    KeyToken{"`", "Backquote"},
    KeyToken{"\\", "Backslash"},
    KeyToken{"[", "BracketLeft"},
    KeyToken{"]", "BracketRight"},
    KeyToken{",", "Comma"},
    KeyToken{"=", "Equal"},
    KeyToken{"-", "Minus"},
    KeyToken{".", "Period"},
    KeyToken{"'", "Quote"},
    KeyToken{";", "Semicolon"},
    KeyToken{"/", "Slash"},
    KeyToken{"BACKQUOTE", "Backquote"},
    KeyToken{"BACKSLASH", "Backslash"},
    KeyToken{"BRACKETLEFT", "BracketLeft"},
    KeyToken{"BRACKETRIGHT", "BracketRight"},
    KeyToken{"COMMA", "Comma"},
    KeyToken{"EQUAL", "Equal"},
    KeyToken{"MINUS", "Minus"},
    KeyToken{"PERIOD", "Period"},
    KeyToken{"QUOTE", "Quote"},
    KeyToken{"SEMICOLON", "Semicolon"},
    KeyToken{"SLASH", "Slash"},
    KeyToken{"BACKSPACE", "Backspace"},
    KeyToken{"CAPSLOCK", "CapsLock"},
    KeyToken{"ENTER", "Enter"},
    KeyToken{"SPACE", "Space"},
    KeyToken{"TAB", "Tab"},
    KeyToken{"DELETE", "Delete"},
    KeyToken{"END", "End"},
    KeyToken{"HOME", "Home"},
    KeyToken{"INSERT", "Insert"},
    KeyToken{"PAGEDOWN", "PageDown"},
    KeyToken{"PAGEUP", "PageUp"},
    KeyToken{"ESC", "Escape"},
    KeyToken{"ESCAPE", "Escape"},
    KeyToken{"UP", "ArrowUp"},
    KeyToken{"DOWN", "ArrowDown"},
    KeyToken{"LEFT", "ArrowLeft"},
    KeyToken{"RIGHT", "ArrowRight"},
    KeyToken{"ARROWUP", "ArrowUp"},
    KeyToken{"ARROWDOWN", "ArrowDown"},
    KeyToken{"ARROWLEFT", "ArrowLeft"},
    KeyToken{"ARROWRIGHT", "ArrowRight"},
    KeyToken{"NUMLOCK", "NumLock"},
    KeyToken{"SCROLLLOCK", "ScrollLock"},
    KeyToken{"PRINTSCREEN", "PrintScreen"},
    KeyToken{"NUMADD", "NumpadAdd"},
    KeyToken{"NUMPLUS", "NumpadAdd"},
    KeyToken{"NUMPADADD", "NumpadAdd"},
    KeyToken{"NUMPADPLUS", "NumpadAdd"},
    KeyToken{"NUMDECIMAL", "NumpadDecimal"},
    KeyToken{"NUMPADDECIMAL", "NumpadDecimal"},
    KeyToken{"NUMDIVIDE", "NumpadDivide"},
    KeyToken{"NUMPADDIVIDE", "NumpadDivide"},
    KeyToken{"NUMENTER", "NumpadEnter"},
    KeyToken{"NUMPADENTER", "NumpadEnter"},
    KeyToken{"NUMEQUAL", "NumpadEqual"},
    KeyToken{"NUMPADEQUAL", "NumpadEqual"},
    KeyToken{"NUMMULTIPLY", "NumpadMultiply"},
    KeyToken{"NUMPADMULTIPLY", "NumpadMultiply"},
    KeyToken{"NUMSUBTRACT", "NumpadSubtract"},
    KeyToken{"NUMPADSUBTRACT", "NumpadSubtract"},
    KeyToken{"VOLUMEUP", "AudioVolumeUp"},
    KeyToken{"VOLUMEDOWN", "AudioVolumeDown"},
    KeyToken{"VOLUMEMUTE", "AudioVolumeMute"},
    KeyToken{"AUDIOVOLUMEUP", "AudioVolumeUp"},
    KeyToken{"AUDIOVOLUMEDOWN", "AudioVolumeDown"},
    KeyToken{"AUDIOVOLUMEMUTE", "AudioVolumeMute"},
};

// Token families that carry a letter or a number: a prefix, the characters allowed after
// it, and the code prefix of the result.
struct KeyFamily {
  std::string_view prefix;
  std::string_view code_prefix;
  bool letter;  // one letter A to Z; otherwise a number in [first, last]
  int first;
  int last;
};

// The first family that accepts a token wins. The empty prefixes fit any token, but what follows
// must then be a single letter or digit: F alone is KeyF, while F5 fails both and reaches the F
// family.
constexpr std::array kKeyFamilies = {
    KeyFamily{"", "Key", true, 0, 0},           KeyFamily{"", "Digit", false, 0, 9},
    KeyFamily{"KEY", "Key", true, 0, 0},        KeyFamily{"DIGIT", "Digit", false, 0, 9},
    KeyFamily{"NUMPAD", "Numpad", false, 0, 9}, KeyFamily{"NUM", "Numpad", false, 0, 9},
    KeyFamily{"F", "F", false, 1, 24},
};

// Only spaces are removed, not tabs. Text of nothing but spaces becomes empty, which
// parse_accelerator reports as an empty token.
std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string upper(std::string_view text) {
  std::string out(text);
  // toupper is undefined for negative values, which bytes beyond ASCII can be as plain char, hence
  // the cast to unsigned char first.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Accepts 0 to 99 without a leading zero, so F05 is no key. The limit of two digits also keeps the
// sum below from overflowing.
std::optional<int> small_number(std::string_view digits) {
  if (digits.empty() || digits.size() > 2 || (digits.size() == 2 && digits[0] == '0')) {
    return std::nullopt;
  }
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// For NUMPAD7 the NUMPAD family leaves the rest 7, which lies in 0 to 9, and gives Numpad7. F24
// passes the F family's range and F25 does not.
std::optional<std::string> family_code(const KeyFamily& family, std::string_view token) {
  if (!token.starts_with(family.prefix)) return std::nullopt;
  const std::string_view rest = token.substr(family.prefix.size());
  if (family.letter) {
    if (rest.size() != 1 || rest[0] < 'A' || rest[0] > 'Z') return std::nullopt;
    return std::string(family.code_prefix) + rest[0];
  }
  const auto number = small_number(rest);
  if (!number || *number < family.first || *number > family.last) return std::nullopt;
  return std::string(family.code_prefix) + std::to_string(*number);
}

// Expects an upper-cased token; the result is a string of its own, independent of the token.
std::optional<std::string> key_code(std::string_view token) {
  for (const auto& key : kKeyTokens) {
    if (key.token == token) return std::string(key.code);
  }
  for (const auto& family : kKeyFamilies) {
    if (auto code = family_code(family, token)) return code;
  }
  return std::nullopt;
}

std::optional<Modifier> modifier_of(std::string_view token) {
  for (const auto& entry : kModifierTokens) {
    if (entry.token == token) return entry.modifier;
  }
  return std::nullopt;
}

void add_modifier(Accelerator& accelerator, Modifier modifier) {
  constexpr std::array kFlags = {&Accelerator::control, &Accelerator::shift, &Accelerator::alt,
                                 &Accelerator::meta};
  // Setting a flag twice changes nothing, so Ctrl+Control+K reads the same as Ctrl+K.
  accelerator.*kFlags[static_cast<std::size_t>(modifier)] = true;
}

// The pieces are views into `text`, which must outlive them. There is at least one piece, even for
// empty text, and Ctrl++ gives Ctrl and two empty ones, so a plus sign cannot be written as a key.
std::vector<std::string_view> split_at_plus(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t start = 0;
  for (std::size_t plus; (plus = text.find('+', start)) != std::string_view::npos;
       start = plus + 1) {
    tokens.push_back(text.substr(start, plus - start));
  }
  tokens.push_back(text.substr(start));
  return tokens;
}

}  // namespace

std::string invalid_accelerator_format(std::string_view text) {
  return "menu error: Invalid accelerator format: \"" + std::string(text) +
         "\", an accelerator should have the modifiers first and only one main key, for "
         "example: \"Shift + Alt + K\"";
}

std::string unknown_accelerator_key(std::string_view token) {
  return "menu error: \"" + std::string(token) +
         "\" cannot be recognised as a valid key for an accelerator";
}

// For "Ctrl + k", CTRL sets the control flag, then K is no modifier and becomes KeyK through the
// letter family. A failure returns at once, and the partly filled record is dropped.
base::Result<Accelerator> parse_accelerator(std::string_view text) {
  Accelerator accelerator;
  bool have_key = false;
  for (std::string_view raw : split_at_plus(text)) {
    const std::string_view token = trim(raw);
    if (token.empty()) return base::fail(std::string(kEmptyTokenText) + std::string(text));
    const std::string name = upper(token);
    if (auto modifier = modifier_of(name)) {
      if (have_key) return base::fail(invalid_accelerator_format(text));
      add_modifier(accelerator, *modifier);
      continue;
    }
    // This check comes before the key lookup, so A+Foo is answered as a format error and not as an
    // unknown key.
    if (have_key) return base::fail(invalid_accelerator_format(text));
    auto code = key_code(name);
    // The message gets the trimmed token in the page's own letter case, not the upper-cased name.
    if (!code) return base::fail(unknown_accelerator_key(token));
    accelerator.code = std::move(*code);
    have_key = true;
  }
  // Reached without a key when the text has modifiers only, such as Ctrl+Shift; empty text has
  // already failed in the loop.
  if (!have_key) return base::fail(invalid_accelerator_format(text));
  return accelerator;
}

std::string key_label(std::string_view code) {
  for (std::string_view prefix : {"Key", "Digit"}) {
    // The length check allows exactly one character after the prefix: Digit5 becomes 5, while
    // Numpad5 matches neither prefix and keeps its full code.
    if (code.starts_with(prefix) && code.size() == prefix.size() + 1) {
      return std::string(code.substr(prefix.size()));
    }
  }
  for (const auto& key : kKeyTokens) {
    // Comma is listed both as a sign and as a word, and the size test picks the sign. ArrowUp has
    // only words, so it falls through to the code.
    if (key.code == code && key.token.size() == 1) return std::string(key.token);
  }
  return std::string(code);
}

// Control and shift with KeyK give Ctrl+Shift+K. The meta flag adds nothing, so a record with only
// meta and KeyK is labelled K.
std::string accelerator_label(const Accelerator& accelerator) {
  std::string label;
  if (accelerator.control) label += "Ctrl+";
  if (accelerator.shift) label += "Shift+";
  if (accelerator.alt) label += "Alt+";
  return label + key_label(accelerator.code);
}

}  // namespace webhost
