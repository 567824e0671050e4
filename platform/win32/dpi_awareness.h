#pragma once
// The process-wide DPI awareness, declared once when the window layer starts.

#include "webhost/runtime_dialog.h"

namespace platform::win32 {

// Tries each step of webhost::kDpiAwarenessOrder until the system accepts one and returns
// that step; System when every step was refused or is unavailable.
webhost::DpiAwarenessStep declare_dpi_awareness();

}  // namespace platform::win32
