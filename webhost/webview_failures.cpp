/*
 * Turns refused web view changes into lines for the shared diagnostic writer and holds a zoom
 * factor against the header's range.
 */
#include "webhost/webview_failures.h"

#include <sstream>

#include "base/diagnostics.h"

namespace webhost {

namespace {

constexpr base::DiagnosticKind kWebviewFailureLines{"webview", 10};

std::string number_text(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace

std::string webview_failure_line(WebviewFailure failure, std::string_view message) {
  // The enum value is the index into the text table, so both must keep the same order.
  std::string line(kWebviewFailureTexts[static_cast<std::size_t>(failure)]);
  line += message;
  return line;
}

void write_webview_failure(WebviewFailure failure, std::string_view message) {
  base::write_diagnostic(kWebviewFailureLines, webview_failure_line(failure, message));
}

base::Status check_zoom(double zoom) {
  // Both bounds pass; NaN fails these comparisons and is refused too.
  if (zoom >= kMinZoom && zoom <= kMaxZoom) return {};
  return base::fail("the zoom factor " + number_text(zoom) + " is outside " +
                    number_text(kMinZoom) + " to " + number_text(kMaxZoom));
}

}  // namespace webhost
