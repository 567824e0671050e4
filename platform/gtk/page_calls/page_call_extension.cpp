// Loaded by WebKit into the program's web processes. Each time the top frame gets a new
// document, its page world gets the function kPageCallFunction(text, onReply), which sends
// `text` to the host as a user message together with the document's own address, read here
// when the call is made, and hands the host's reply to onReply: its text, and its bytes as an
// ArrayBuffer when it has them. Only the top frame gets the function, and only a function whose
// own script context is the top frame's current one sends: a page's calls always name the
// document that made them. A document the back-forward cache brings back is the current one
// again, with its function. A call that is not sent is rejected here, through its error
// callback, so that no call waits for ever. The page shim takes the function and removes it
// before any page script runs, as it does the rest of its own.

#include <webkit2/webkit-web-extension.h>

#include <cstdint>
#include <cstring>
#include <iterator>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/page_call_protocol.h"

namespace {

using platform::gtk::GObjectPtr;

using platform::gtk::kNotCurrentDocument;
using platform::gtk::kPageCallFunction;
using platform::gtk::kPageCallMessage;
using platform::gtk::kPageCallReply;
using platform::gtk::kPageCallReplyWithBytes;

WebKitWebExtension* extension = nullptr;

// The page's reply function with the reply's text, and its bytes as an ArrayBuffer of the
// function's own context when the reply has them.
void call_on_reply(JSCValue* on_reply, GVariant* parameters) {
  GObjectPtr<JSCValue> result;
  if (g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING)) {
    result = GObjectPtr<JSCValue>::adopt(jsc_value_function_call(
        on_reply, G_TYPE_STRING, g_variant_get_string(parameters, nullptr), G_TYPE_NONE));
  } else if (g_variant_is_of_type(parameters, G_VARIANT_TYPE(kPageCallReplyWithBytes))) {
    const char* text = nullptr;
    GVariant* array = nullptr;
    g_variant_get(parameters, "(&s@ay)", &text, &array);
    gsize size = 0;
    const void* data = g_variant_get_fixed_array(array, &size, 1);
    // Bytes in memory of the engine's own: an ArrayBuffer over outside memory is refused.
    const auto array_view = GObjectPtr<JSCValue>::adopt(
        jsc_value_new_typed_array(jsc_value_get_context(on_reply), JSC_TYPED_ARRAY_UINT8, size));
    if (size > 0) {
      std::memcpy(jsc_value_typed_array_get_data(array_view.get(), nullptr), data, size);
    }
    const auto buffer =
        GObjectPtr<JSCValue>::adopt(jsc_value_typed_array_get_buffer(array_view.get()));
    g_variant_unref(array);
    result = GObjectPtr<JSCValue>::adopt(jsc_value_function_call(
        on_reply, G_TYPE_STRING, text, JSC_TYPE_VALUE, buffer.get(), G_TYPE_NONE));
  }
}

// `data` carries a reference to the page's reply function, taken over here.
void hand_back_reply(GObject* source, GAsyncResult* result, gpointer data) {
  const auto on_reply = GObjectPtr<JSCValue>::adopt(JSC_VALUE(data));
  const auto reply = GObjectPtr<WebKitUserMessage>::adopt(
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, nullptr));
  if (!reply) return;
  GVariant* parameters = webkit_user_message_get_parameters(reply.get());
  if (g_strcmp0(webkit_user_message_get_name(reply.get()), kPageCallReply) == 0 &&
      parameters != nullptr) {
    call_on_reply(on_reply.get(), parameters);
  }
}

// The address of the document whose function is running: its own window.location.href. The
// page's address would not do: it turns to the next document's as soon as a navigation
// starts, while the old document can still call. Page code can replace neither `location`
// nor its `href` (both are unforgeable), so the text is the document's, not the page's word.
gchar* calling_document_address() {
  JSCContext* context = jsc_context_get_current();
  if (context == nullptr) return nullptr;
  const auto window = GObjectPtr<JSCValue>::adopt(jsc_context_get_global_object(context));
  const auto location =
      GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(window.get(), "location"));
  const auto href =
      GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(location.get(), "href"));
  return jsc_value_is_string(href.get()) ? jsc_value_to_string(href.get()) : nullptr;
}

// Which page a function was made for, and that page's top frame, held weakly.
struct FunctionTag {
  std::uint64_t page_id;
  GWeakRef frame;
};

// Whether the running function belongs to the top frame's current document: its own script
// context (the one running it) is the frame's context of the page world.
bool runs_in_current_document(FunctionTag& tag) {
  JSCContext* own = jsc_context_get_current();
  const auto frame =
      GObjectPtr<WebKitFrame>::adopt(static_cast<WebKitFrame*>(g_weak_ref_get(&tag.frame)));
  if (own == nullptr || !frame) return false;
  const auto current = GObjectPtr<JSCContext>::adopt(
      webkit_frame_get_js_context_for_script_world(frame.get(), webkit_script_world_get_default()));
  return current.get() == own;
}

// Rejects the call `text` with `refusal`: onReply gets "<error callback> <refusal as JSON>", as
// from a host that refused it. A text that names no error callback has nobody to tell.
void refuse(const char* text, JSCValue* on_reply, const char* refusal) {
  JSCContext* context = jsc_value_get_context(on_reply);
  const auto call = GObjectPtr<JSCValue>::adopt(jsc_value_new_from_json(context, text));
  if (!call || !jsc_value_is_object(call.get())) return;
  const auto error =
      GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(call.get(), "error"));
  if (!jsc_value_is_number(error.get())) return;
  const auto reason = GObjectPtr<JSCValue>::adopt(jsc_value_new_string(context, refusal));
  gchar* id = jsc_value_to_string(error.get());
  gchar* json = jsc_value_to_json(reason.get(), 0);
  gchar* reply = g_strconcat(id, " ", json, nullptr);
  const auto result = GObjectPtr<JSCValue>::adopt(
      jsc_value_function_call(on_reply, G_TYPE_STRING, reply, G_TYPE_NONE));
  g_free(reply);
  g_free(json);
  g_free(id);
}

void send_call(const char* text, JSCValue* on_reply, gpointer data) {
  // The page shim always passes both; without them there is nothing to send nor to answer.
  if (text == nullptr || !jsc_value_is_function(on_reply)) return;
  auto& tag = *static_cast<FunctionTag*>(data);
  WebKitWebPage* page = webkit_web_extension_get_page(extension, tag.page_id);
  gchar* address =
      page != nullptr && runs_in_current_document(tag) ? calling_document_address() : nullptr;
  if (address == nullptr) {
    refuse(text, on_reply, kNotCurrentDocument);
    return;
  }
  // The pair is built from its parts: a format string would be parsed again for every call.
  GVariant* parts[] = {g_variant_new_string(text), g_variant_new_take_string(address)};
  WebKitUserMessage* message =
      webkit_user_message_new(kPageCallMessage, g_variant_new_tuple(parts, std::size(parts)));
  webkit_web_page_send_message_to_view(page, message, nullptr, &hand_back_reply,
                                       GObjectPtr<JSCValue>::add_ref(on_reply).release());
}

void offer_function(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  if (!webkit_frame_is_main_frame(frame)) return;
  auto* tag = new FunctionTag{webkit_web_page_get_id(page), {}};
  g_weak_ref_init(&tag->frame, frame);
  const auto context =
      GObjectPtr<JSCContext>::adopt(webkit_frame_get_js_context_for_script_world(frame, world));
  const auto function = GObjectPtr<JSCValue>::adopt(jsc_value_new_function(
      context.get(), kPageCallFunction, G_CALLBACK(&send_call), tag,
      [](gpointer data) {
        auto* made_for = static_cast<FunctionTag*>(data);
        g_weak_ref_clear(&made_for->frame);
        delete made_for;
      },
      G_TYPE_NONE, 2, G_TYPE_STRING, JSC_TYPE_VALUE));
  const auto window = GObjectPtr<JSCValue>::adopt(jsc_context_get_global_object(context.get()));
  // Configurable, so that the page shim can remove it; neither enumerable nor writable.
  jsc_value_object_define_property_data(window.get(), kPageCallFunction,
                                        JSC_VALUE_PROPERTY_CONFIGURABLE, function.get());
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* loaded) {
  extension = loaded;
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(&offer_function), nullptr);
}
