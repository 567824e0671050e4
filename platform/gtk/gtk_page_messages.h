#pragma once
// The page's messages to the host in a GTK web view (post_message_scripts.h): posted messages
// from the bridge's isolated world, the messages there that ask for a reply, and direct calls
// through the web process extension (page_call_protocol.h). Each reply is held until it is
// sent, with the references WebKit needs to send it; one never sent is let go on the loop
// thread, and the page's reply function then gets nothing.

#include <webkit2/webkit2.h>

#include "webhost/webview.h"

namespace platform::gtk {

class PageMessages {
 public:
  // Installs the handlers, and the page shim and forwarder scripts, on `view`, which must
  // outlive this object. Messages go to `hooks.post_message`; with `hooks.message_with_reply`
  // set, calls that ask for a reply and direct calls go there.
  PageMessages(WebKitWebView* view, const webhost::WebviewHooks& hooks);
  // Disconnects the handlers: messages that arrive later reach nothing.
  ~PageMessages();
  PageMessages(const PageMessages&) = delete;
  PageMessages& operator=(const PageMessages&) = delete;

 private:
  void install_scripts(bool with_reply);

  static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self);
  static gboolean on_message_with_reply(WebKitUserContentManager*, JSCValue*,
                                        WebKitScriptMessageReply*, gpointer self);
  static gboolean on_page_call(WebKitWebView*, WebKitUserMessage* message, gpointer self);

  WebKitWebView* view_;
  WebKitUserContentManager* content_;
  decltype(webhost::WebviewHooks::post_message) post_message_;
  decltype(webhost::WebviewHooks::message_with_reply) message_with_reply_;
};

}  // namespace platform::gtk
