#pragma once
// The built-in events: window happenings and file drags raised as events for the pages.

#include <string>

#include "bridge/events.h"
#include "webhost/window_system.h"

namespace app {

// Raises the event of a window happening. For a close request the result tells whether a
// page listener takes the close over (the window then stays open); the event is raised
// either way.
bool raise_window_event(bridge::EventHub& events, const webhost::WindowEvent& event);

// Raises a file drag over the web view labelled `webview_label`, as a web view event of it
// (bridge::drag_event_filter).
void raise_drag_event(bridge::EventHub& events, const std::string& webview_label,
                      const webhost::DragDropEvent& event);

}  // namespace app
