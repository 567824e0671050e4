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

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/page_call_protocol.h"

namespace {

using platform::gtk::GObjectPtr;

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
                                       GObjectPtr<JSCValue>::add_ref(on_reply).release());
}

void offer_function(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  if (!webkit_frame_is_main_frame(frame)) return;
  const std::uint64_t page_id = webkit_web_page_get_id(page);
  auto* tag = new DocumentTag{page_id, ++current_documents[page_id]};
  const auto context =
      GObjectPtr<JSCContext>::adopt(webkit_frame_get_js_context_for_script_world(frame, world));
  const auto function = GObjectPtr<JSCValue>::adopt(jsc_value_new_function(
      context.get(), kPageCallFunction, G_CALLBACK(&send_call), tag,
      [](gpointer data) { delete static_cast<DocumentTag*>(data); }, G_TYPE_NONE, 2, G_TYPE_STRING,
      JSC_TYPE_VALUE));
  const auto window = GObjectPtr<JSCValue>::adopt(jsc_context_get_global_object(context.get()));
  // Configurable, so that the page shim can remove it; neither enumerable nor writable.
  jsc_value_object_define_property_data(window.get(), kPageCallFunction,
                                        JSC_VALUE_PROPERTY_CONFIGURABLE, function.get());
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
