/*
 * Declares the process's DPI awareness by walking webhost::kDpiAwarenessOrder and stopping at the
 * first step the system accepts. Each step maps to one system call. The two newer calls are looked
 * up by name at run time, so a missing function counts as a refusal and the walk goes on to the
 * next step.
 */
#include "platform/win32/dpi_awareness.h"

#include <windows.h>

#include "platform/win32/system_function.h"

namespace platform::win32 {

namespace {

// The awareness contexts and the process awareness value, as the system defines them; looked
// up at run time because older systems lack the calls.
const auto kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4));
const auto kPerMonitorAware = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-3));
constexpr int kProcessPerMonitorDpiAware = 2;

bool set_awareness_context(HANDLE context) {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  // Looked up once, on the first call, and shared by both awareness contexts; a null pointer makes
  // the step fail instead of being called.
  static const auto set =
      system_function<SetContext>(L"user32.dll", "SetProcessDpiAwarenessContext");
  return set && set(context);
}

bool set_process_per_monitor() {
  using SetAwareness = HRESULT(WINAPI*)(int);
  static const auto set = system_function<SetAwareness>(L"shcore.dll", "SetProcessDpiAwareness");
  return set && SUCCEEDED(set(kProcessPerMonitorDpiAware));
}

bool set_system_aware() {
  return SetProcessDPIAware();
}

bool try_step(webhost::DpiAwarenessStep step) {
  switch (step) {
    case webhost::DpiAwarenessStep::PerMonitorV2:
      return set_awareness_context(kPerMonitorAwareV2);
    case webhost::DpiAwarenessStep::PerMonitor:
      return set_awareness_context(kPerMonitorAware);
    case webhost::DpiAwarenessStep::ProcessPerMonitor:
      return set_process_per_monitor();
    case webhost::DpiAwarenessStep::System:
      return set_system_aware();
  }
  // Reached only for a value outside the cases above, which then counts as refused.
  return false;
}

}  // namespace

webhost::DpiAwarenessStep declare_dpi_awareness() {
  for (const webhost::DpiAwarenessStep step : webhost::kDpiAwarenessOrder) {
    if (try_step(step)) return step;
  }
  return webhost::DpiAwarenessStep::System;
}

}  // namespace platform::win32
