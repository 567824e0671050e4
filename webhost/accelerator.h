#pragma once
// Keyboard accelerators of menu items: the text the page gives ("Ctrl+Shift+K") read into a
// record, and the label a menu shows for it.
//
// Grammar: tokens separated by "+"; each token is trimmed of surrounding spaces and compared
// after upper-casing. Modifier tokens come first, then exactly one key token. Tokens are
// checked left to right, and the first fault is the answer:
//   an empty token                      -> kEmptyTokenText + the whole text
//   a modifier after the key, a second key, or no key at all
//                                       -> invalid_accelerator_format(text)
//   a token that is neither a modifier nor a key -> unknown_accelerator_key(token)
// Every text starts with "menu error: ", as the menu commands answer it.

#include <string>
#include <string_view>

#include "base/result.h"

namespace webhost {

struct Accelerator {
  bool control = false;
  bool shift = false;
  bool alt = false;
  bool meta = false;  // Super; shown nowhere on Linux, bound as the Super modifier
  // The key by its physical-key code name: "KeyA", "Digit0", "F5", "ArrowUp", "Numpad0",
  // "NumpadAdd", "Backquote", "AudioVolumeUp", ...
  std::string code;
  bool operator==(const Accelerator&) const = default;
};

inline constexpr std::string_view kEmptyTokenText =
    "menu error: Found empty token while parsing accelerator: ";

std::string invalid_accelerator_format(std::string_view text);
std::string unknown_accelerator_key(std::string_view token);

base::Result<Accelerator> parse_accelerator(std::string_view text);

// The key's label in a menu: "K" for KeyK, "5" for Digit5, "," for Comma, else the code.
std::string key_label(std::string_view code);
// "Ctrl+", "Shift+", "Alt+" (in that order, each only when set), then the key's label.
std::string accelerator_label(const Accelerator& accelerator);

}  // namespace webhost
