#pragma once
// The predefined items on this platform: each action's default text (an "&" marks the
// mnemonic) and default accelerator text, by the action's code.

#include <array>
#include <memory>
#include <string_view>

#include "commands/menu/menu_item.h"
#include "webhost/menu_model.h"

namespace commands {

struct PredefinedDefaults {
  std::string_view text;
  std::string_view accelerator;  // empty: none
};

inline constexpr std::array<PredefinedDefaults, webhost::kPredefinedNames.size()>
    kPredefinedDefaults = {{
        {"", ""},                       // Separator
        {"&Copy", "Ctrl+C"},            // Copy
        {"Cu&t", "Ctrl+X"},             // Cut
        {"&Paste", "Ctrl+V"},           // Paste
        {"Select &All", "Ctrl+A"},      // SelectAll
        {"Undo", "Ctrl+Z"},             // Undo
        {"Redo", "Ctrl+Y"},             // Redo
        {"&Minimize", "Ctrl+M"},        // Minimize
        {"Ma&ximize", ""},              // Maximize
        {"Toggle Full Screen", ""},     // Fullscreen
        {"&Hide", "Ctrl+H"},            // Hide
        {"Hide Others", "Ctrl+Alt+H"},  // HideOthers
        {"Show All", ""},               // ShowAll
        {"Close", "Alt+F4"},            // CloseWindow
        {"&Exit", ""},                  // Quit
        {"&About", ""},                 // About
        {"Services", ""},               // Services
    }};

inline const PredefinedDefaults& predefined_defaults(webhost::PredefinedAction action) {
  return kPredefinedDefaults[static_cast<std::size_t>(action)];
}

// Makes `item` a predefined item of `action` with the action's default text and accelerator.
void set_predefined(MenuItem& item, webhost::PredefinedAction action);
// A new predefined item of `action` with an id from the counter.
std::shared_ptr<MenuItem> make_predefined(webhost::PredefinedAction action);

}  // namespace commands
