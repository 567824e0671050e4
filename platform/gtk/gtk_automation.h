#pragma once
// WebDriver automation through WebKit's automation sessions. When a web context allows it, a
// driver (WebKitWebDriver) that started the program with WEBKIT_INSPECTOR_SERVER set can open
// a session. The session drives the application's own web view, with the bridge installed,
// instead of a web view of its own, and the application ends with the session.

#include <webkit2/webkit2.h>

namespace platform::gtk {

// What the application does for a session.
struct AutomationHooks {
  // The web view a session drives; null when there is none.
  WebKitWebView* (*find_view)(gpointer data) = nullptr;
  // The session is about to end.
  void (*session_ending)(gpointer data) = nullptr;
  gpointer data = nullptr;
};

// Allows automation in `context` (WebKit allows it in one context per process) and serves its
// sessions through `hooks`.
void allow_automation(WebKitWebContext* context, const AutomationHooks& hooks);

}  // namespace platform::gtk
