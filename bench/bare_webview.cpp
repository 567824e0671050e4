// The yardstick for the web view figures: a bare WebKitGTK window with nothing of the
// bridge's calls, loading one page. It offers the page two ways to a script message handler
// with reply that answers every message with the text "{}" at once:
// - window.webkit.messageHandlers.bare, a handler in the page's own world, the floor of any
//   round trip through the web view's message channel;
// - window.ipc.postMessageWithReply, the bridge's own page shim and script-world forwarder
//   (platform/gtk/post_message_scripts.h) in front of its handler, the floor of the direct
//   path's transport: what the hop through the bridge's script world costs by itself.
// It ends when a page's title becomes "done". With WINDOWS, it opens that many windows on the
// page, as the program does for the benchmark of many windows.
//   bare_webview URL [WINDOWS]

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gtk/post_message_scripts.h"

namespace {

gboolean on_bare_message(WebKitUserContentManager*, JSCValue* value,
                         WebKitScriptMessageReply* reply, gpointer) {
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), "{}");
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

// The bridge's shim in the page world and its forwarder in the script world, top frame only,
// as the program installs them.
void add_bridge_forwarding(WebKitUserContentManager* content) {
  using namespace platform::gtk;
  g_signal_connect(
      content, (std::string("script-message-with-reply-received::") + kReplyMessageHandler).c_str(),
      G_CALLBACK(on_bare_message), nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      content, kReplyMessageHandler, kBridgeWorld);
  const std::string shim = page_ipc_shim(true);
  const std::string forwarder(kIsolatedForwarder);
  WebKitUserScript* isolated = webkit_user_script_new_for_world(
      forwarder.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr);
  WebKitUserScript* page =
      webkit_user_script_new(shim.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, isolated);
  webkit_user_content_manager_add_script(content, page);
  webkit_user_script_unref(isolated);
  webkit_user_script_unref(page);
}

void on_title(WebKitWebView* view, GParamSpec*, gpointer) {
  const char* title = webkit_web_view_get_title(view);
  if (title != nullptr && std::strcmp(title, "done") == 0) gtk_main_quit();
}

// One window showing `url` in a web view of its own, all of the program's web views sharing
// `content`, as the program's share theirs.
void open_window(WebKitUserContentManager* content, const char* url) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect(view, "notify::title", G_CALLBACK(on_title), nullptr);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url);
}

}  // namespace

int main(int argc, char** argv) {
  const int windows = argc == 3 ? std::atoi(argv[2]) : 1;
  if ((argc != 2 && argc != 3) || windows < 1) {
    std::fprintf(stderr, "usage: bare_webview URL [WINDOWS]\n");
    return 2;
  }
  gtk_init(&argc, &argv);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-with-reply-received::bare", G_CALLBACK(on_bare_message),
                   nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "bare", nullptr);
  add_bridge_forwarding(content);
  for (int i = 0; i < windows; ++i) open_window(content, argv[1]);
  gtk_main();
  return 0;
}
