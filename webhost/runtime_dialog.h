#pragma once
// What the Windows host shows and does when the web view runtime is missing, and the order in
// which it declares its DPI awareness: plain data here, bound to the system calls by the
// Windows backend.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace webhost {

inline constexpr std::string_view kMissingRuntimeError =
    "Could not find the webview runtime, make sure it is installed";
// The display text of a failed web view creation: "runtime error: " before the missing-runtime
// text as it stands, or before "failed to create webview: " and any other failure's text.
std::string webview_creation_error(std::string_view failure);

inline constexpr std::string_view kRuntimeDownloadPage =
    "https://developer.microsoft.com/en-us/microsoft-edge/webview2/";

enum class DialogIcon { Error };
enum class DialogButton { Ok };

// A task dialog: its window title, icon, buttons and content. With hyperlinks enabled the
// content may hold <A HREF="...">text</A> anchors.
struct TaskDialog {
  std::string title;
  DialogIcon icon;
  std::vector<DialogButton> buttons;
  bool hyperlinks = false;
  std::vector<std::string> content_lines;

  // The content lines joined with "\n", as the dialog takes them.
  std::string content() const;
};

// The dialog shown before creating a web view fails for want of the runtime.
const TaskDialog& missing_runtime_dialog();

// The calls the host tries, in order, to declare its DPI awareness; the first the system
// accepts ends the list.
enum class DpiAwarenessStep {
  PerMonitorV2,       // the per-monitor version 2 awareness context
  PerMonitor,         // the per-monitor awareness context
  ProcessPerMonitor,  // the older per-monitor process awareness call
  System,             // system DPI awareness
};
inline constexpr std::array<DpiAwarenessStep, 4> kDpiAwarenessOrder = {
    DpiAwarenessStep::PerMonitorV2,
    DpiAwarenessStep::PerMonitor,
    DpiAwarenessStep::ProcessPerMonitor,
    DpiAwarenessStep::System,
};

}  // namespace webhost
