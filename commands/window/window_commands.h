#pragma once
// The window commands, plugin "window": read and change the application's windows. Each
// command that acts on one window takes the optional `label` (commands/values/target.h).
//
//   queries   scale_factor, inner/outer position and size (physical), the is_* flags, title,
//             theme ("light" or "dark"), the monitor records, cursor_position, get_all_windows
//   setters   set_* {label?, value}: apply one member of the window's change record; answer
//             null. A logical size or position is converted with the window's scale factor.
//   actions   center, (un)maximize, toggle_maximize, internal_toggle_maximize (only when the
//             window is resizable), (un)minimize, show, hide, set_focus, start_dragging,
//             start_resize_dragging, request_user_attention; close asks through the
//             close-requested event, destroy does not; create {options} opens a window
//             without a web view.
//
// A failed command changes no window. set_badge_label is listed by the catalogue but is no
// command: a call of it is answered as an unknown command.
//
// The family's page script is the drag-region script.

#include "commands/command.h"

namespace commands {

const Family& window_family();

}  // namespace commands
