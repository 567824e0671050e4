#pragma once
// Rules for windows and web views the page creates: the label must be free and made of
// letters and digits of any script and "-", "/", ":", "_"; the settings come from the
// window settings reader.

#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "webhost/window_attributes.h"
#include "webhost/window_registry.h"

namespace commands {

inline constexpr std::string_view kInvalidLabel =
    "runtime error: Window labels must only include alphanumeric characters, `-`, `/`, `:` "
    "and `_`.";

// "a window with label `L` already exists", "a webview with label `L` already exists".
base::Error window_exists(std::string_view label);
base::Error webview_exists(std::string_view label);

// A window label: free among windows, with valid characters.
base::Status check_new_window_label(const webhost::WindowRegistry& windows, std::string_view label);
// A window-and-web-view label, or a web view label: free among windows and web views.
base::Status check_new_webview_label(const webhost::WindowRegistry& windows,
                                     std::string_view label);

// The `options` argument of the create commands.
base::Result<webhost::WindowAttributes> read_window_options(const base::Json& value);

}  // namespace commands
