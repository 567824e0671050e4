#pragma once
// The desktop around a Win32 window: the system's monitors, their scale, and the cursor.

#include <windows.h>

#include "webhost/desktop.h"

namespace platform::win32 {

class Win32Desktop final : public webhost::Desktop {
 public:
  // `window` is read at each query: the window's handle as it is then (null before the
  // system window exists and after it is gone).
  explicit Win32Desktop(const HWND& window) : window_(window) {}

  std::vector<webhost::Monitor> monitors() const override;
  std::optional<webhost::Monitor> current_monitor() const override;
  std::optional<webhost::Monitor> primary_monitor() const override;
  webhost::PhysicalPoint cursor_position() const override;

 private:
  const HWND& window_;
};

// The scale of the system's DPI, and of a monitor's where the system can tell.
double system_scale();
double monitor_scale(HMONITOR monitor);
// The size of a rectangle, never negative.
webhost::PhysicalSize size_of(const RECT& rect);
// The monitor record of a monitor handle; empty for none.
std::optional<webhost::Monitor> describe_monitor(HMONITOR handle);

}  // namespace platform::win32
