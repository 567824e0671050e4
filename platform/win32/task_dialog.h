#pragma once
// Showing a task dialog, such as the one for a missing web view runtime.

#include <windows.h>

#include "base/result.h"
#include "webhost/runtime_dialog.h"

namespace platform::win32 {

// Shows `dialog` over `owner` (may be null) and returns once it is dismissed. A click on one
// of its links opens the link's address with the shell. Fails when the system cannot show it
// (a program without the common-controls version 6 manifest has no task dialogs).
base::Status show_task_dialog(HWND owner, const webhost::TaskDialog& dialog);

}  // namespace platform::win32
