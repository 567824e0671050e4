#pragma once
// The event commands, plugin "event": the page's way into the event hub (bridge/events.h).
//   listen    {event, target, handler}  registers a listener of the calling web view; answers
//                                       its new event id
//   unlisten  {event, eventId}          removes the id from every web view; answers null
//   emit      {event, payload?}         delivers to every listener; answers null
//   emit_to   {target, event, payload?} delivers to the listeners the target reaches; answers
//                                       null
// An event name that breaks the name rule fails its argument `event` with
// kInvalidEventNameDetail; an absent or null payload is delivered as null.

#include "commands/command.h"

namespace commands {

const Family& event_family();

}  // namespace commands
