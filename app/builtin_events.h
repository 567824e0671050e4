#pragma once
// The built-in events: window happenings and file drags raised as events for the pages.

#include <span>
#include <string>

#include "bridge/events.h"
#include "webhost/window_system.h"

namespace app {

// Raises the event of a window happening. For a close request the result tells whether a
// page listener takes the close over (the window then stays open); the event is raised
// either way.
bool raise_window_event(bridge::EventHub& events, const webhost::WindowEvent& event);

// Raises a file drag over a window's web view. `webview_labels` are the window's web views.
void raise_drag_event(bridge::EventHub& events, const std::string& window_label,
                      std::span<const std::string> webview_labels,
                      const webhost::DragDropEvent& event);

}  // namespace app
