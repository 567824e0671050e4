#pragma once
// window.ipc.postMessage on WebKitGTK. A plain script message handler would be reachable
// from every frame, cross-origin iframes included, and would not say which document
// sent a message. Instead the page gets a shim that raises a DOM event, and a script
// in an isolated world, installed in the top frame only, forwards those events to a
// message handler that exists in that world alone, adding its own location.href. So
// only the top document can post, and the sender address is never the page's word. A
// second handler, with replies, carries calls whose answer comes back as the reply; where the
// program's web process extension offers its native call (page_call_protocol.h), replied
// calls take that instead, without the two events.

#include <string>
#include <string_view>

#include "platform/gtk/page_call_protocol.h"

namespace platform::gtk {

inline constexpr char kBridgeWorld[] = "velmora-bridge";
inline constexpr char kPostMessageHandler[] = "velmoraIpc";
inline constexpr char kReplyMessageHandler[] = "velmoraIpcCall";

// Page world, top frame: window.ipc.postMessage(text) raises the forwarding event, and
// window.ipc.postMessageWithReply(text, onReply) raises the calling event with a number of its
// own before the text ("7 {...}"); the isolated world answers with a reply event carrying the
// same number before the reply's text, and onReply gets that text. What it uses is taken when
// it loads, and the event's options have no prototype, so page code that replaces
// dispatchEvent, CustomEvent, String or the event's detail getter, or puts getters on
// Object.prototype, later never sees a message (each holds the invoke key). Its reply listener
// is the first on the window and stops the event there, so no page listener sees an answer.
// The text is a function of whether postMessageWithReply is offered and of the name of the
// extension's native call, which it takes (when present) and removes first; page_ipc_shim
// calls it.
inline constexpr std::string_view kPageIpcShim = R"JS((withReply, pageCallName) => {
  const pageCall = window[pageCallName];
  delete window[pageCallName];
  const dispatch = window.dispatchEvent.bind(window);
  const MessageEvent = window.CustomEvent;
  const toText = String;
  const raise = (name, detail) => {
    dispatch(new MessageEvent(name, { __proto__: null, detail }));
  };
  const channel = { postMessage: (message) => raise("velmora-ipc-message", toText(message)) };
  if (withReply) {
    const uncurry = Function.prototype.bind.bind(Function.prototype.call);
    const detailOf = uncurry(Object.getOwnPropertyDescriptor(CustomEvent.prototype, "detail").get);
    const stopEvent = uncurry(Event.prototype.stopImmediatePropagation);
    const indexOf = uncurry(String.prototype.indexOf);
    const slice = uncurry(String.prototype.slice);
    const toNumber = Number;
    const waiting = new Map();
    const mapGet = uncurry(Map.prototype.get);
    const mapSet = uncurry(Map.prototype.set);
    const mapDelete = uncurry(Map.prototype.delete);
    let lastCall = 0;
    channel.postMessageWithReply = typeof pageCall === "function" ? (message, onReply) => {
      pageCall(toText(message), onReply);
    } : (message, onReply) => {
      const call = ++lastCall;
      mapSet(waiting, call, onReply);
      raise("velmora-ipc-call", `${call} ${toText(message)}`);
    };
    window.addEventListener("velmora-ipc-reply", (event) => {
      stopEvent(event);
      const text = detailOf(event);
      if (typeof text !== "string") return;
      const at = indexOf(text, " ");
      const call = toNumber(slice(text, 0, at));
      const onReply = mapGet(waiting, call);
      if (at < 0 || !onReply) return;
      mapDelete(waiting, call);
      onReply(slice(text, at + 1));
    }, true);
  }
  Object.defineProperty(window, "ipc", {
    value: Object.freeze(channel),
    writable: false, enumerable: false, configurable: false,
  });
})JS";

// The page shim, called with whether the host takes replied messages.
inline std::string page_ipc_shim(bool with_reply) {
  return "(" + std::string(kPageIpcShim) + ")(" + (with_reply ? "true" : "false") + ", \"" +
         kPageCallFunction + "\");";
}

// Isolated world, top frame: forwards the shim's events with the document's own address, and
// hands each reply back to the page world as an event with the call's number. Its listeners
// are the first on the window (installed before any page script runs) and stop the events
// there, so no listener of the page ever sees a message. A call the host leaves unanswered
// settles with no text and is not handed back.
inline constexpr std::string_view kIsolatedForwarder = R"JS((() => {
  const handlers = window.webkit.messageHandlers;
  const handler = handlers.velmoraIpc;
  const withReply = handlers.velmoraIpcCall;
  window.addEventListener("velmora-ipc-message", (event) => {
    event.stopImmediatePropagation();
    if (typeof event.detail !== "string") return;
    handler.postMessage({ url: String(location.href), message: event.detail });
  }, true);
  if (!withReply) return;
  window.addEventListener("velmora-ipc-call", (event) => {
    event.stopImmediatePropagation();
    const text = event.detail;
    if (typeof text !== "string") return;
    const at = text.indexOf(" ");
    if (at < 0) return;
    const call = text.slice(0, at);
    withReply.postMessage({ url: String(location.href), message: text.slice(at + 1) }).then(
      (reply) => {
        if (typeof reply !== "string") return;
        window.dispatchEvent(new CustomEvent("velmora-ipc-reply", { detail: `${call} ${reply}` }));
      },
      () => {});
  }, true);
})();)JS";

}  // namespace platform::gtk
