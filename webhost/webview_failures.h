#pragma once
// What a web view refuses after its command was answered. A web view setter answers the page
// as soon as its change is handed over; when the web view layer then refuses the change (a
// zoom it cannot show, browsing data it cannot clear), the page is not told, and one line
// naming the change and the layer's message goes to standard error instead. A web process
// that ends under its page is written the same way (webhost/web_process_ends.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace webhost {

// The changes whose refusal is written; the position of a text in kWebviewFailureTexts is
// the change's code.
enum class WebviewFailure : std::uint8_t {
  Position,
  Size,
  Focus,
  Zoom,
  BackgroundColor,
  Visibility,
  Reparent,
  ClearBrowsingData,
  AutoResize,
  Bounds,
  WebProcess,
};
inline constexpr std::array<std::string_view, 11> kWebviewFailureTexts = {
    "failed to set webview position: ",
    "failed to set webview size: ",
    "failed to focus webview: ",
    "failed to set webview zoom: ",
    "failed to set webview background color: ",
    "failed to change webview visibility: ",
    "failed to reparent webview: ",
    "failed to clear webview browsing data: ",
    "failed to autoresize webview: ",
    "failed to get webview bounds: ",
    "failed to keep the webview's page running: ",
};
static_assert(kWebviewFailureTexts.size() ==
              static_cast<std::size_t>(WebviewFailure::WebProcess) + 1);

// The line for a refused change: its text followed by the layer's message.
std::string webview_failure_line(WebviewFailure failure, std::string_view message);
// Writes that line to standard error (throttled like every line a page can cause).
void write_webview_failure(WebviewFailure failure, std::string_view message);

// The zoom factors a web view shows, 1 being 100 %; the user's zoom keys stay within them.
inline constexpr double kMinZoom = 0.25;
inline constexpr double kMaxZoom = 5.0;
// Refuses a zoom factor outside kMinZoom to kMaxZoom.
base::Status check_zoom(double zoom);

}  // namespace webhost
