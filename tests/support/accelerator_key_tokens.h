#pragma once
// Every key token the accelerator grammar accepts, for the tests that check each window
// system can bind every one of them.

#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> accelerator_key_tokens() {
  std::vector<std::string> tokens = {
      "`",
      "\\",
      "[",
      "]",
      ",",
      "=",
      "-",
      ".",
      "'",
      ";",
      "/",
      "BACKQUOTE",
      "BACKSLASH",
      "BRACKETLEFT",
      "BRACKETRIGHT",
      "COMMA",
      "EQUAL",
      "MINUS",
      "PERIOD",
      "QUOTE",
      "SEMICOLON",
      "SLASH",
      "BACKSPACE",
      "CAPSLOCK",
      "ENTER",
      "SPACE",
      "TAB",
      "DELETE",
      "END",
      "HOME",
      "INSERT",
      "PAGEDOWN",
      "PAGEUP",
      "ESC",
      "ESCAPE",
      "UP",
      "DOWN",
      "LEFT",
      "RIGHT",
      "ARROWUP",
      "ARROWDOWN",
      "ARROWLEFT",
      "ARROWRIGHT",
      "NUMLOCK",
      "SCROLLLOCK",
      "PRINTSCREEN",
      "NUMADD",
      "NUMPLUS",
      "NUMPADADD",
      "NUMPADPLUS",
      "NUMDECIMAL",
      "NUMPADDECIMAL",
      "NUMDIVIDE",
      "NUMPADDIVIDE",
      "NUMENTER",
      "NUMPADENTER",
      "NUMEQUAL",
      "NUMPADEQUAL",
      "NUMMULTIPLY",
      "NUMPADMULTIPLY",
      "NUMSUBTRACT",
      "NUMPADSUBTRACT",
      "VOLUMEUP",
      "VOLUMEDOWN",
      "VOLUMEMUTE",
      "AUDIOVOLUMEUP",
      "AUDIOVOLUMEDOWN",
      "AUDIOVOLUMEMUTE",
  };
  for (char c = 'A'; c <= 'Z'; ++c) {
    tokens.push_back(std::string(1, c));
    tokens.push_back(std::string("KEY") + c);
  }
  for (int n = 0; n <= 9; ++n) {
    for (const char* prefix : {"", "DIGIT", "NUM", "NUMPAD"}) {
      tokens.push_back(prefix + std::to_string(n));
    }
  }
  for (int n = 1; n <= 24; ++n) tokens.push_back("F" + std::to_string(n));
  return tokens;
}

}  // namespace testsupport
