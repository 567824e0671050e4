#pragma once
// The web view commands, plugin "webview": list the web views, read and change one (bounds,
// visibility, focus, zoom, background), move it to another window, clear its browsing data,
// print it, and create windows with web views. Each command that acts on one web view takes
// the optional `label` (commands/values/target.h).
//
//   get_all_webviews                      [{label, windowLabel}]
//   webview_position / webview_size       physical, within the window's client area
//   set_webview_position / _size {value}  a position or size value; logical values use the
//                                         window's scale factor
//   set_webview_auto_resize {value}       follow the window's size, keeping the bounds' ratios
//   set_webview_focus, set_webview_zoom {value}, set_webview_background_color {value|null},
//   webview_show, webview_hide
//   webview_close                         forgets the web view at once, closes it after the
//                                         answer
//   reparent {window}                     fails for the web view a window was made with
//   clear_all_browsing_data, print        print runs window.print() in the page
//   create_webview_window {options}       a window and its web view under one label
//   create_webview {windowLabel, options} a further web view in an existing window, at the
//                                         options' x, y, width and height; refused at once,
//                                         arguments unread, where the build does not enable it
//
// internal_toggle_devtools is listed by the catalogue but is no command: a call of it is
// answered as an unknown command.

#include "commands/command.h"

namespace commands {

inline constexpr std::string_view kChildWebviewsDisabled =
    "creating a web view inside an existing window is a feature (`child-webviews`) that is not "
    "enabled in this build";
inline constexpr std::string_view kCannotReparent = "cannot reparent when using a WebviewWindow";

const Family& webview_family();

}  // namespace commands
