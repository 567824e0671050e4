/*
 * Answers questions about monitors, scale and cursor from Win32 calls. The three monitor queries
 * each find handles and pass them through describe_monitor, which returns nothing for a null or
 * vanished one. Scales are DPI divided by 96, with fallbacks where a DPI function is absent.
 */
#include "platform/win32/win32_desktop.h"

#include <algorithm>

#include "base/windows_text.h"
#include "platform/win32/system_function.h"

namespace platform::win32 {

namespace {

constexpr double kDefaultDpi = 96;

BOOL CALLBACK collect_monitor(HMONITOR handle, HDC, LPRECT, LPARAM data) {
  auto* monitors = reinterpret_cast<std::vector<webhost::Monitor>*>(data);
  // A monitor that cannot be described is skipped, and returning TRUE keeps the enumeration going.
  if (auto monitor = describe_monitor(handle)) monitors->push_back(std::move(*monitor));
  return TRUE;
}

}  // namespace

double system_scale() {
  using GetDpi = UINT(WINAPI*)();
  static const auto get = system_function<GetDpi>(L"user32.dll", "GetDpiForSystem");
  return (get ? get() : kDefaultDpi) / kDefaultDpi;
}

double monitor_scale(HMONITOR monitor) {
  using GetDpi = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const auto get = system_function<GetDpi>(L"shcore.dll", "GetDpiForMonitor");
  UINT x = 0, y = 0;
  // 144 DPI gives 1.5. A failed call or a zero falls through to the system-wide scale.
  if (get && SUCCEEDED(get(monitor, 0, &x, &y)) && x) return x / kDefaultDpi;
  return system_scale();
}

webhost::PhysicalSize size_of(const RECT& rect) {
  // Clamped because a negative difference would turn into a huge unsigned size.
  return {static_cast<std::uint32_t>(std::max<LONG>(0, rect.right - rect.left)),
          static_cast<std::uint32_t>(std::max<LONG>(0, rect.bottom - rect.top))};
}

std::optional<webhost::Monitor> describe_monitor(HMONITOR handle) {
  MONITORINFOEXW info{};
  // Must be set before the call: the size tells Windows that there is room for the device name.
  info.cbSize = sizeof(info);
  if (!handle || !GetMonitorInfoW(handle, &info)) return std::nullopt;
  webhost::Monitor monitor;
  monitor.name = base::utf8_text(info.szDevice);
  monitor.size = size_of(info.rcMonitor);
  monitor.position = {info.rcMonitor.left, info.rcMonitor.top};
  monitor.work_area_size = size_of(info.rcWork);
  monitor.work_area_position = {info.rcWork.left, info.rcWork.top};
  monitor.scale_factor = monitor_scale(handle);
  return monitor;
}

std::vector<webhost::Monitor> Win32Desktop::monitors() const {
  std::vector<webhost::Monitor> monitors;
  EnumDisplayMonitors(nullptr, nullptr, &collect_monitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

std::optional<webhost::Monitor> Win32Desktop::current_monitor() const {
  // A window that touches no monitor gives a null handle, hence an empty result.
  return describe_monitor(MonitorFromWindow(window_, MONITOR_DEFAULTTONULL));
}

std::optional<webhost::Monitor> Win32Desktop::primary_monitor() const {
  return describe_monitor(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

webhost::PhysicalPoint Win32Desktop::cursor_position() const {
  POINT point{};
  GetCursorPos(&point);
  return {static_cast<double>(point.x), static_cast<double>(point.y)};
}

}  // namespace platform::win32
