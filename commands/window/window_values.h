#pragma once
// Values of the window commands that only they read: cursor icons, resize directions,
// attention requests and progress states, and the monitor record they answer with.
//
//   cursor icon        a text, lower-cased, looked up in webhost::kCursorIconNames; an
//                      unknown name is the default cursor, not an error
//   resize direction   one of webhost::kResizeDirectionNames, exactly
//   attention request  {"type": "Critical" | "Informational"} (null is read by the caller)
//   progress state     {"status"?: name or null, "progress"?: integer >= 0 or null}; a
//                      progress above 100 is 100
//
// Failures are the texts of webhost/json_decode.h.

#include "base/json.h"
#include "base/result.h"
#include "webhost/window_state.h"

namespace commands {

base::Result<webhost::CursorIcon> read_cursor_icon(const base::Json& value);
base::Result<webhost::ResizeDirection> read_resize_direction(const base::Json& value);
base::Result<webhost::AttentionType> read_attention_request(const base::Json& value);
base::Result<webhost::ProgressState> read_progress_state(const base::Json& value);

// {"name", "size", "position", "workArea": {"position", "size"}, "scaleFactor"}.
base::Json monitor_json(const webhost::Monitor& monitor);

}  // namespace commands
