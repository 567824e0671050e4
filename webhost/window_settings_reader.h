#pragma once
// Reads a window settings object from JSON into the window attributes record. Keys are
// matched exactly, in camelCase or their dash-separated spelling; an unknown key, a key
// given twice (also in two spellings) or a value of the wrong form is refused, and every
// key left out keeps the record's default.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "webhost/window_attributes.h"

namespace webhost {

// One key of the settings object: its spellings, the first being the name that error
// texts use, and how its value is read into the record.
struct WindowSettingsField {
  std::array<std::string_view, 3> spellings;  // unused places are empty
  base::Status (*read)(const base::Json& value, webhost::WindowAttributes& out);
};

// The keys in record order.
std::span<const WindowSettingsField> window_settings_fields();

// From JSON text: also refuses a key written twice in the same object.
base::Result<webhost::WindowAttributes> read_window_settings(std::string_view json_text);
// A literal or a std::string is text too (base::Json could be made from either).
inline base::Result<webhost::WindowAttributes> read_window_settings(const char* json_text) {
  return read_window_settings(std::string_view(json_text));
}
inline base::Result<webhost::WindowAttributes> read_window_settings(const std::string& json_text) {
  return read_window_settings(std::string_view(json_text));
}

// From a parsed value: a key written twice in the text is already gone, only a key given
// in two spellings can be refused (unless the value was parsed with every member kept, as
// the text form does).
base::Result<webhost::WindowAttributes> read_window_settings(const base::Json& object);

// Readers of single values that window commands share with the settings.
// A theme's text: "dark" in any letter case is dark, any other text light.
base::Result<Theme> read_theme_name(const base::Json& value);
// As read_theme_name, and null follows the system (empty).
base::Result<std::optional<Theme>> read_theme(const base::Json& value);
// A style name in any letter case; any other text is the visible style.
base::Result<TitleBarStyle> read_title_bar_style(const base::Json& value);
// {"effects": [names], "state"?, "radius"?, "color"?}.
base::Result<WindowEffects> read_window_effects(const base::Json& value);

// Sorts the `url` text: an absolute address with scheme http or https is external, one
// with any other scheme a custom-scheme address, any other text a page path.
WindowUrl classify_window_url(std::string_view text);

}  // namespace webhost
