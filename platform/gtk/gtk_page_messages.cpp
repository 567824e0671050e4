#include "platform/gtk/gtk_page_messages.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/page_call_protocol.h"
#include "platform/gtk/post_message_scripts.h"

namespace platform::gtk {

// A reply to a script message is a reference-counted WebKit value, not a GObject.
template <>
struct References<WebKitScriptMessageReply> {
  static void add(WebKitScriptMessageReply* reply) { webkit_script_message_reply_ref(reply); }
  static void drop(WebKitScriptMessageReply* reply) { webkit_script_message_reply_unref(reply); }
};

namespace {

// The message and the sender's address of a forwarded message, when both are strings.
struct ForwardedMessage {
  std::string message;
  std::string url;
};

std::optional<ForwardedMessage> read_forwarded(JSCValue* value) {
  if (!jsc_value_is_object(value)) return std::nullopt;
  const auto url = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(value, "url"));
  const auto message = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(value, "message"));
  if (!jsc_value_is_string(url.get()) || !jsc_value_is_string(message.get())) return std::nullopt;
  gchar* url_text = jsc_value_to_string(url.get());
  gchar* message_text = jsc_value_to_string(message.get());
  ForwardedMessage forwarded{message_text, url_text};
  g_free(message_text);
  g_free(url_text);
  return forwarded;
}

// Holds a reply to the page until it is sent, with the script context its text is made in
// (the one WebKit made the message in). One never sent is let go on the loop thread (mostly
// the last holder lets go there), and WebKit then answers the page with nothing.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : context_(LoopGObjectPtr<JSCContext>::add_ref(context)),
        reply_(LoopGObjectPtr<WebKitScriptMessageReply>::add_ref(reply)) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  // On the loop thread; only the first call sends.
  void send(const std::string& text) {
    const LoopGObjectPtr<WebKitScriptMessageReply> reply = std::move(reply_);
    if (!reply) return;
    GBytes* bytes = g_bytes_new(text.data(), text.size());
    const auto value =
        GObjectPtr<JSCValue>::adopt(jsc_value_new_string_from_bytes(context_.get(), bytes));
    g_bytes_unref(bytes);
    webkit_script_message_reply_return_value(reply.get(), value.get());
  }

 private:
  // The reply goes before its context.
  LoopGObjectPtr<JSCContext> context_;
  LoopGObjectPtr<WebKitScriptMessageReply> reply_;
};

// Holds a page call's user message until its reply is sent; let go on the loop thread.
class PendingPageCall {
 public:
  explicit PendingPageCall(WebKitUserMessage* message)
      : message_(LoopGObjectPtr<WebKitUserMessage>::add_ref(message)) {}
  PendingPageCall(const PendingPageCall&) = delete;
  PendingPageCall& operator=(const PendingPageCall&) = delete;

  // On the loop thread; only the first call sends.
  void send(const std::string& text) {
    if (std::exchange(sent_, true)) return;
    send_reply(g_variant_new_string(text.c_str()));
  }
  // The same with bytes beside the text, handed over without a copy.
  void send(const std::string& text, std::vector<std::uint8_t> bytes) {
    if (std::exchange(sent_, true)) return;
    auto* held = new std::vector<std::uint8_t>(std::move(bytes));
    GBytes* data = g_bytes_new_with_free_func(
        held->data(), held->size(),
        [](gpointer vector) { delete static_cast<std::vector<std::uint8_t>*>(vector); }, held);
    GVariant* array = g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, data, TRUE);
    g_bytes_unref(data);
    send_reply(g_variant_new("(s@ay)", text.c_str(), array));
  }

 private:
  void send_reply(GVariant* parameters) {
    webkit_user_message_send_reply(message_.get(),
                                   webkit_user_message_new(kPageCallReply, parameters));
  }

  LoopGObjectPtr<WebKitUserMessage> message_;
  bool sent_ = false;
};

// A reply of the script world carries text alone.
webhost::MessageReply script_reply(WebKitScriptMessageReply* reply, JSCContext* context) {
  auto pending = std::make_shared<PendingReply>(reply, context);
  webhost::MessageReply text_reply;
  text_reply.send = [pending](const std::string& text) { pending->send(text); };
  return text_reply;
}

webhost::MessageReply page_call_reply(WebKitUserMessage* message) {
  auto pending = std::make_shared<PendingPageCall>(message);
  webhost::MessageReply reply;
  reply.send = [pending](const std::string& answer) { pending->send(answer); };
  reply.send_with_bytes = [pending](const std::string& answer, std::vector<std::uint8_t> bytes) {
    pending->send(answer, std::move(bytes));
  };
  return reply;
}

}  // namespace

PageMessages::PageMessages(WebKitWebView* view, const webhost::WebviewHooks& hooks)
    : view_(view),
      content_(webkit_web_view_get_user_content_manager(view)),
      post_message_(hooks.post_message),
      message_with_reply_(hooks.message_with_reply) {
  g_signal_connect(content_, "script-message-received::velmoraIpc",
                   G_CALLBACK(&PageMessages::on_script_message), this);
  webkit_user_content_manager_register_script_message_handler_in_world(
      content_, kPostMessageHandler, kBridgeWorld);
  const bool with_reply = static_cast<bool>(message_with_reply_);
  if (with_reply) {
    g_signal_connect(content_, "script-message-with-reply-received::velmoraIpcCall",
                     G_CALLBACK(&PageMessages::on_message_with_reply), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(
        content_, kReplyMessageHandler, kBridgeWorld);
    g_signal_connect(view_, "user-message-received", G_CALLBACK(&PageMessages::on_page_call), this);
  }
  install_scripts(with_reply);
}

PageMessages::~PageMessages() {
  g_signal_handlers_disconnect_by_data(content_, this);
  g_signal_handlers_disconnect_by_data(view_, this);
}

void PageMessages::install_scripts(bool with_reply) {
  const std::string shim = page_ipc_shim(with_reply);
  const std::string forwarder(kIsolatedForwarder);
  WebKitUserScript* page =
      webkit_user_script_new(shim.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  WebKitUserScript* isolated = webkit_user_script_new_for_world(
      forwarder.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_, isolated);
  webkit_user_content_manager_add_script(content_, page);
  webkit_user_script_unref(isolated);
  webkit_user_script_unref(page);
}

void PageMessages::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                     gpointer data) {
  auto* self = static_cast<PageMessages*>(data);
  auto forwarded = read_forwarded(webkit_javascript_result_get_js_value(result));
  if (forwarded) self->post_message_(std::move(forwarded->message), std::move(forwarded->url));
}

gboolean PageMessages::on_message_with_reply(WebKitUserContentManager*, JSCValue* value,
                                             WebKitScriptMessageReply* reply, gpointer data) {
  auto* self = static_cast<PageMessages*>(data);
  auto forwarded = read_forwarded(value);
  if (!forwarded) return FALSE;
  self->message_with_reply_(std::move(forwarded->message), std::move(forwarded->url),
                            script_reply(reply, jsc_value_get_context(value)));
  return TRUE;
}

// A direct call through the web process extension: the call's text and the sending document's
// address, both from the web process.
gboolean PageMessages::on_page_call(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
  auto* self = static_cast<PageMessages*>(data);
  if (g_strcmp0(webkit_user_message_get_name(message), kPageCallMessage) != 0) return FALSE;
  // The type and the pair's members are taken without format strings, which would be parsed
  // again for every call.
  static const GVariantType* const call_type = G_VARIANT_TYPE("(ss)");
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (parameters == nullptr || !g_variant_is_of_type(parameters, call_type)) return TRUE;
  GVariant* text = g_variant_get_child_value(parameters, 0);
  GVariant* address = g_variant_get_child_value(parameters, 1);
  self->message_with_reply_(g_variant_get_string(text, nullptr),
                            g_variant_get_string(address, nullptr), page_call_reply(message));
  g_variant_unref(address);
  g_variant_unref(text);
  return TRUE;
}

}  // namespace platform::gtk
