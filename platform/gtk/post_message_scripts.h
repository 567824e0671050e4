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

// Page world, top frame: window.ipc.postMessage(text) raises the forwarding event.
inline constexpr std::string_view kPageIpcShim = R"JS((() => {
  const post = (message) => {
    window.dispatchEvent(new CustomEvent("velmora-ipc-message", { detail: String(message) }));
  };
  Object.defineProperty(window, "ipc", {
    value: Object.freeze({ postMessage: post }),
    writable: false, enumerable: false, configurable: false,
  });
})();)JS";

// Isolated world, top frame: forwards the shim's events with the document's own address.
inline constexpr std::string_view kIsolatedForwarder = R"JS((() => {
  const handler = window.webkit.messageHandlers.velmoraIpc;
  window.addEventListener("velmora-ipc-message", (event) => {
    if (typeof event.detail !== "string") return;
    handler.postMessage({ url: String(location.href), message: event.detail });
  }, true);
})();)JS";

}  // namespace platform::gtk
