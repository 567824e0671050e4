#pragma once
// The web view as the application sees it, and everything one is created with: its
// first address, profile folder, custom schemes, page scripts and hooks. Platforms
// implement Webview; the application fills WebviewSpec.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/result.h"
#include "webhost/body_limit.h"
#include "webhost/scheme.h"
#include "webhost/web_process_ends.h"
#include "webhost/window_state.h"

namespace webhost {

// The steps of a load of the main frame. Started: a navigation began; it may end without a
// new document (a download, an answer without content such as 204, a failure or a
// cancellation), and the current document then stays. Committed: a new document has
// replaced the current one; state that belonged to the old document goes now. Finished: the
// new document has loaded.
enum class PageLoadEvent { Started, Committed, Finished };

// A position in the web view's client area, in physical pixels.
struct PhysicalPoint {
  double x = 0;
  double y = 0;
  bool operator==(const PhysicalPoint&) const = default;
};

struct DragDropEvent {
  enum class Kind { Enter, Over, Drop, Leave };
  Kind kind = Kind::Enter;
  std::vector<std::string> paths;  // enter and drop only
  PhysicalPoint position;          // all but leave
};

// Answers one message that asked for a reply; see WebviewHooks::message_with_reply. One of
// the two is called, at most once.
struct MessageReply {
  // Sends the text the page's reply function gets.
  std::function<void(std::string text)> send;
  // Set where a reply can carry bytes: sends the text and bytes, which the page's reply
  // function gets as an ArrayBuffer, its second argument.
  std::function<void(std::string text, std::vector<std::uint8_t> bytes)> send_with_bytes;
};

struct WebviewHooks {
  // Asked before every navigation of the main frame; false cancels it.
  std::function<bool(const std::string& url)> navigation;
  // Called at each step of a load of the main frame.
  std::function<void(PageLoadEvent, const std::string& url)> page_load;
  // Set when the host takes over operating-system drag and drop of files.
  std::function<void(const DragDropEvent&)> drag_drop;
  // Receives each text the top document passes to window.ipc.postMessage, with the
  // document's real address (never a value the page supplies).
  std::function<void(std::string message, std::string sender_url)> post_message;
  // Receives each text the top document passes to window.ipc.postMessageWithReply, with the
  // document's real address, and a reply to call at most once, on the loop thread, with the
  // text the page's reply function gets. A reply never made leaves the page's call without an
  // answer. Unset, the page has no postMessageWithReply.
  std::function<void(std::string message, std::string sender_url, MessageReply reply)>
      message_with_reply;
  // Called when the web process under the page has ended (webhost/web_process_ends.h), after
  // the web view has let go of every request of the page and before it loads the page again
  // (when it does): the page's document is gone.
  std::function<void(WebProcessEnd)> web_process_ended;
};

struct PageScript {
  std::string source;
  bool main_frame_only = true;
};

struct WebviewSpec {
  std::string label;
  std::string url;             // the first address
  std::string profile_folder;  // created before the web view
  std::string language;        // the page's language, such as "en-US"
  std::vector<CustomScheme> schemes;
  std::vector<PageScript> scripts;
  WebviewHooks hooks;
  // A custom-scheme request whose body passes this many bytes is refused while it is read.
  std::size_t max_body_bytes = kMaxBodyBytes;
};

class Webview {
 public:
  virtual ~Webview() = default;
  virtual const std::string& label() const = 0;
  // The address of the current document.
  virtual std::string url() const = 0;
  virtual WebviewState state() const = 0;
  // Applies every member the change sets.
  virtual base::Status apply(const WebviewChange& change) = 0;
  // Runs a script in the current document; the result is not read.
  virtual void evaluate_script(const std::string& script) = 0;
};

}  // namespace webhost
