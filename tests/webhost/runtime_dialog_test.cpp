/*
 * Pins the texts of the missing-runtime dialog and of webview creation errors, and the order of
 * the DPI awareness steps. The comparisons are exact, so a change of wording or order has to be
 * made here too.
 */
#include "webhost/runtime_dialog.h"

#include <gtest/gtest.h>

namespace webhost {
namespace {

TEST(RuntimeDialogTest, MissingRuntimeDialogTexts) {
  const TaskDialog& dialog = missing_runtime_dialog();
  EXPECT_EQ(dialog.title, "Error");
  EXPECT_EQ(dialog.icon, DialogIcon::Error);
  EXPECT_EQ(dialog.buttons, std::vector<DialogButton>{DialogButton::Ok});
  // The content below carries a link as markup, which a Windows task dialog shows as plain text
  // unless hyperlinks are enabled.
  EXPECT_TRUE(dialog.hyperlinks);
  EXPECT_EQ(dialog.content(),
            "Could not find the WebView2 Runtime.\n"
            "\n"
            "Make sure it is installed or download it from "
            "<A HREF=\"https://developer.microsoft.com/en-us/microsoft-edge/webview2/\">"
            "https://developer.microsoft.com/en-us/microsoft-edge/webview2/</A>\n"
            "\n"
            "You may have it installed on another user account, but it is not available for this "
            "one.");
}

TEST(RuntimeDialogTest, MissingRuntimeFailureText) {
  EXPECT_EQ(kMissingRuntimeError, "Could not find the webview runtime, make sure it is installed");
}

TEST(RuntimeDialogTest, WebviewCreationErrorTexts) {
  // The missing-runtime text is recognised and gets only the "runtime error: " prefix, without
  // "failed to create webview: ".
  EXPECT_EQ(webview_creation_error(kMissingRuntimeError),
            "runtime error: Could not find the webview runtime, make sure it is installed")
      << "the missing runtime is named as it stands";
  EXPECT_EQ(webview_creation_error("Permission denied (os error 13)"),
            "runtime error: failed to create webview: Permission denied (os error 13)")
      << "any other failure is a failed creation";
}

TEST(RuntimeDialogTest, DpiAwarenessFallbackOrder) {
  // The outer parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(kDpiAwarenessOrder,
            (std::array{DpiAwarenessStep::PerMonitorV2, DpiAwarenessStep::PerMonitor,
                        DpiAwarenessStep::ProcessPerMonitor, DpiAwarenessStep::System}));
}

}  // namespace
}  // namespace webhost
