/*
 * Words the failure text of a web view creation and the dialog for a missing runtime, whose lines
 * are joined only when content() is called.
 */
#include "webhost/runtime_dialog.h"

namespace webhost {

namespace {

constexpr std::string_view kOtherAccountLine =
    "You may have it installed on another user account, but it is not available for this one.";

// A task-dialog anchor whose text is its own address.
std::string link_to(std::string_view address) {
  const std::string text(address);
  return "<A HREF=\"" + text + "\">" + text + "</A>";
}

}  // namespace

std::string webview_creation_error(std::string_view failure) {
  // Only an exact match with kMissingRuntimeError goes without the prefix.
  const std::string_view kind = failure == kMissingRuntimeError ? "" : "failed to create webview: ";
  return "runtime error: " + std::string(kind) + std::string(failure);
}

std::string TaskDialog::content() const {
  std::string text;
  for (const auto& line : content_lines) {
    // Compares addresses, not text, so the empty lines keep their separators too.
    if (&line != &content_lines.front()) text += '\n';
    text += line;
  }
  return text;
}

const TaskDialog& missing_runtime_dialog() {
  // Built once, on the first call; callers share this object by reference.
  static const TaskDialog dialog{
      "Error",
      DialogIcon::Error,
      {DialogButton::Ok},
      true,
      {
          "Could not find the WebView2 Runtime.",
          "",
          "Make sure it is installed or download it from " + link_to(kRuntimeDownloadPage),
          "",
          std::string(kOtherAccountLine),
      },
  };
  return dialog;
}

}  // namespace webhost
