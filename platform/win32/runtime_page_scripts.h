#pragma once
// What the runtime's web view adds to the page's scripts. The runtime runs a document-creation
// script in every frame; a script meant for the top document only is wrapped in a function
// that runs in the top document alone. A function, rather than a block, keeps the script's
// directive prologue ("use strict") in force; what the script declares at its top level stays
// inside it, which the bridge's scripts (expressions all) never rely on. The page's
// window.ipc.postMessage is a shim over the runtime's own message channel, taken when the shim
// runs, so that page code replacing the runtime's objects later cannot see the messages; the
// runtime tells the host the sending document's real address.

#include <string>
#include <string_view>

#include "webhost/webview.h"

namespace platform::win32 {

inline constexpr std::string_view kPageIpcShim = R"JS((() => {
  const channel = window.chrome && window.chrome.webview;
  if (!channel) return;
  const post = channel.postMessage.bind(channel);
  const toText = String;
  Object.defineProperty(window, "ipc", {
    value: Object.freeze({ postMessage: (message) => post(toText(message)) }),
    writable: false, enumerable: false, configurable: false,
  });
})();)JS";

// The text the runtime is given for `script`: as it stands, or for the top document only.
inline std::string document_script_text(const webhost::PageScript& script) {
  if (!script.main_frame_only) return script.source;
  return "if (window === window.top) (function () {\n" + script.source + "\n}).call(this);";
}

}  // namespace platform::win32
