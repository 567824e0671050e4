#pragma once
// The event plugin "event": the page's way into the event hub (bridge/events.h).
//   listen    {event, target, handler}  registers a listener of the calling web view; answers
//                                       its new event id
//   unlisten  {event, eventId}          removes the id from every web view; answers null
//   emit      {event, payload?}         delivers to every listener; answers null
//   emit_to   {target, event, payload?} delivers to the listeners the target reaches; answers
//                                       null
// An event name that breaks the name rule fails its argument `event` with
// kInvalidEventNameDetail; an absent or null payload is delivered as null.

#include <memory>
#include <string>
#include <string_view>

#include "bridge/events.h"
#include "bridge/plugin.h"

namespace bridge {

inline constexpr std::string_view kEventPluginName = "event";

// `initialization_script` is the event plugin's page script, if the caller has one to install.
std::unique_ptr<Plugin> create_event_plugin(std::shared_ptr<EventHub> hub,
                                            std::string initialization_script = {});

}  // namespace bridge
