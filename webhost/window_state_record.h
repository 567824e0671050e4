#pragma once
// A window's state snapshot kept as a record: the settings a window was created with and the
// changes applied to it, member by member, for the members a window system keeps as they were
// set rather than reading them back from the system.

#include "webhost/window_attributes.h"
#include "webhost/window_state.h"

namespace webhost {

// Copies the window's settings (decorations, resizability, the three buttons, visibility,
// stacking, taskbar, focusability, workspaces, protection, shadow, title bar, theme,
// background) into `state`; title, geometry and the show states are left as they are.
void record_settings(const WindowAttributes& attributes, WindowState& state);

// Copies every member `change` sets that the snapshot has into `state`; a minimum or maximum
// inner size becomes two sides of the size constraints.
void record_change(const WindowChange& change, WindowState& state);

}  // namespace webhost
