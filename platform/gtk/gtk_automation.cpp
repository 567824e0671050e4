/*
 * Lets WebDriver sessions drive a web view the application already has. Once a context allows
 * automation, a session that starts is given the program's name and has its request for a view and
 * its closing routed to the caller's hooks.
 */
#include "platform/gtk/gtk_automation.h"

namespace platform::gtk {

namespace {

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer hooks) {
  const auto* given = static_cast<const AutomationHooks*>(hooks);
  return given->find_view(given->data);
}

void on_will_close(WebKitAutomationSession*, gpointer hooks) {
  const auto* given = static_cast<const AutomationHooks*>(hooks);
  given->session_ending(given->data);
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer hooks) {
  // The driver matches a client's requested browser name against this.
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, g_get_prgname());
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), hooks);
  g_signal_connect(session, "will-close", G_CALLBACK(on_will_close), hooks);
}

}  // namespace

void allow_automation(WebKitWebContext* context, const AutomationHooks& hooks) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  // The connection owns this heap copy of the hooks and frees it when the handler goes; the
  // session handlers borrow the same pointer, so it has to outlast their signals.
  g_signal_connect_data(
      context, "automation-started", G_CALLBACK(on_automation_started), new AutomationHooks(hooks),
      [](gpointer data, GClosure*) { delete static_cast<AutomationHooks*>(data); },
      GConnectFlags{});
}

}  // namespace platform::gtk
