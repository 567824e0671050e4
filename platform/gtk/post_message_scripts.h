#pragma once
// window.ipc.postMessage on WebKitGTK. A plain script message handler would be reachable
// from every frame, cross-origin iframes included, and would not say which document
// sent a message. Instead the page gets a shim that raises a DOM event, and a script
// in an isolated world, installed in the top frame only, forwards those events to a
// message handler that exists in that world alone, adding its own location.href. So
// only the top document can post, and the sender address is never the page's word.

#include <string_view>

namespace platform::gtk {

inline constexpr char kBridgeWorld[] = "velmora-bridge";
inline constexpr char kPostMessageHandler[] = "velmoraIpc";

// Page world, top frame: window.ipc.postMessage(text) raises the forwarding event. What it
// uses is taken when it loads, and the event's options have no prototype, so page code that
// replaces dispatchEvent, CustomEvent or String, or puts getters on Object.prototype, later
// never sees a message (each holds the invoke key).
inline constexpr std::string_view kPageIpcShim = R"JS((() => {
  const dispatch = window.dispatchEvent.bind(window);
  const MessageEvent = window.CustomEvent;
  const toText = String;
  const post = (message) => {
    dispatch(new MessageEvent("velmora-ipc-message", { __proto__: null, detail: toText(message) }));
  };
  Object.defineProperty(window, "ipc", {
    value: Object.freeze({ postMessage: post }),
    writable: false, enumerable: false, configurable: false,
  });
})();)JS";

// Isolated world, top frame: forwards the shim's events with the document's own address. Its
// listener is the first on the window (it is installed before any page script runs) and stops
// the event there, so no listener of the page ever sees a message.
inline constexpr std::string_view kIsolatedForwarder = R"JS((() => {
  const handler = window.webkit.messageHandlers.velmoraIpc;
  window.addEventListener("velmora-ipc-message", (event) => {
    event.stopImmediatePropagation();
    if (typeof event.detail !== "string") return;
    handler.postMessage({ url: String(location.href), message: event.detail });
  }, true);
})();)JS";

}  // namespace platform::gtk
