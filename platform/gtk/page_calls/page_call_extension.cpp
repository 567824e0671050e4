// Loaded by WebKit into the program's web processes. Each time the top frame gets a new
// document, its page world gets the function kPageCallFunction(text, onReply), which sends
// `text` to the host as a user message together with the document's own address, read here
// when the call is made, and hands the host's reply to onReply: its text, and its bytes as an
// ArrayBuffer when it has them. Only the top frame gets the function, and a function of an
// earlier document of the page sends nothing: a page's calls always name the document that
// made them. The page shim takes the function and removes it before any page script runs, as
// it does the rest of its own.

#include <webkit2/webkit-web-extension.h>

#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "platform/gtk/page_call_protocol.h"

namespace {

using platform::gtk::kPageCallFunction;
using platform::gtk::kPageCallMessage;
using platform::gtk::kPageCallReply;
using platform::gtk::kPageCallReplyWithBytes;

WebKitWebExtension* extension = nullptr;
// Per page, the number of the top frame's current document; every new document counts up.
std::unordered_map<std::uint64_t, std::uint64_t> current_documents;

// Which page and which of its documents one function was made for.
struct DocumentTag {
  std::uint64_t page_id;
  std::uint64_t document;
};

// The page's reply function with the reply's text, and its bytes as an ArrayBuffer of the
// function's own context when the reply has them.
void call_on_reply(JSCValue* on_reply, GVariant* parameters) {
  JSCValue* result = nullptr;
  if (g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING)) {
    result = jsc_value_function_call(on_reply, G_TYPE_STRING,
                                     g_variant_get_string(parameters, nullptr), G_TYPE_NONE);
  } else if (g_variant_is_of_type(parameters, G_VARIANT_TYPE(kPageCallReplyWithBytes))) {
    const char* text = nullptr;
    GVariant* array = nullptr;
    g_variant_get(parameters, "(&s@ay)", &text, &array);
    gsize size = 0;
    const void* data = g_variant_get_fixed_array(array, &size, 1);
    // Bytes in memory of the engine's own: an ArrayBuffer over outside memory is refused.
    JSCValue* array_view =
        jsc_value_new_typed_array(jsc_value_get_context(on_reply), JSC_TYPED_ARRAY_UINT8, size);
    if (size > 0) std::memcpy(jsc_value_typed_array_get_data(array_view, nullptr), data, size);
    JSCValue* buffer = jsc_value_typed_array_get_buffer(array_view);
    g_object_unref(array_view);
    g_variant_unref(array);
    result =
        jsc_value_function_call(on_reply, G_TYPE_STRING, text, JSC_TYPE_VALUE, buffer, G_TYPE_NONE);
    g_object_unref(buffer);
  }
  g_clear_object(&result);
}

void hand_back_reply(GObject* source, GAsyncResult* result, gpointer data) {
  JSCValue* on_reply = JSC_VALUE(data);
  WebKitUserMessage* reply =
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, nullptr);
  if (reply != nullptr) {
    GVariant* parameters = webkit_user_message_get_parameters(reply);
    if (g_strcmp0(webkit_user_message_get_name(reply), kPageCallReply) == 0 &&
        parameters != nullptr) {
      call_on_reply(on_reply, parameters);
    }
    g_object_unref(reply);
  }
  g_object_unref(on_reply);
}

// The address of the document whose function is running: its own window.location.href. The
// page's address would not do: it turns to the next document's as soon as a navigation
// starts, while the old document can still call. Page code can replace neither `location`
// nor its `href` (both are unforgeable), so the text is the document's, not the page's word.
gchar* calling_document_address() {
  JSCContext* context = jsc_context_get_current();
  if (context == nullptr) return nullptr;
  JSCValue* window = jsc_context_get_global_object(context);
  JSCValue* location = jsc_value_object_get_property(window, "location");
  JSCValue* href = jsc_value_object_get_property(location, "href");
  gchar* address = jsc_value_is_string(href) ? jsc_value_to_string(href) : nullptr;
  g_object_unref(href);
  g_object_unref(location);
  g_object_unref(window);
  return address;
}

void send_call(const char* text, JSCValue* on_reply, gpointer data) {
  const auto* tag = static_cast<const DocumentTag*>(data);
  WebKitWebPage* page = webkit_web_extension_get_page(extension, tag->page_id);
  const auto current = current_documents.find(tag->page_id);
  if (page == nullptr || current == current_documents.end() || current->second != tag->document ||
      text == nullptr || !jsc_value_is_function(on_reply)) {
    return;
  }
  gchar* address = calling_document_address();
  if (address == nullptr) return;
  WebKitUserMessage* message =
      webkit_user_message_new(kPageCallMessage, g_variant_new("(ss)", text, address));
  g_free(address);
  webkit_web_page_send_message_to_view(page, message, nullptr, &hand_back_reply,
                                       g_object_ref(on_reply));
}

void offer_function(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  if (!webkit_frame_is_main_frame(frame)) return;
  const std::uint64_t page_id = webkit_web_page_get_id(page);
  auto* tag = new DocumentTag{page_id, ++current_documents[page_id]};
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* function = jsc_value_new_function(
      context, kPageCallFunction, G_CALLBACK(&send_call), tag,
      [](gpointer data) { delete static_cast<DocumentTag*>(data); }, G_TYPE_NONE, 2, G_TYPE_STRING,
      JSC_TYPE_VALUE);
  JSCValue* window = jsc_context_get_global_object(context);
  // Configurable, so that the page shim can remove it; neither enumerable nor writable.
  jsc_value_object_define_property_data(window, kPageCallFunction, JSC_VALUE_PROPERTY_CONFIGURABLE,
                                        function);
  g_object_unref(window);
  g_object_unref(function);
  g_object_unref(context);
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  // The page's count goes with the page.
  g_object_weak_ref(
      G_OBJECT(page),
      [](gpointer data, GObject*) {
        current_documents.erase(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(data)));
      },
      // The page's number rides in the callback's pointer-sized datum; it is never used as an
      // address.
      // NOLINTNEXTLINE(performance-no-int-to-ptr)
      reinterpret_cast<gpointer>(static_cast<std::uintptr_t>(webkit_web_page_get_id(page))));
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* loaded) {
  extension = loaded;
  g_signal_connect(loaded, "page-created", G_CALLBACK(&on_page_created), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(&offer_function), nullptr);
}
