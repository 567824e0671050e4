#pragma once
// Events: named messages with a JSON payload that the host delivers to the listeners pages
// registered, and to listeners of the host's own code.
//
// A page listens through the event plugin (bridge/event_plugin.h). The hub then runs the
// listen script in that page, which records {target, handlerId} under the event name and id
// in the page's listener registry, and keeps {target, id} in its own registry under the web
// view's label and the event name. Delivering an event evaluates one dispatch script in each
// web view that has listeners for the name; the script names the ids whose targets pass the
// emission's filter, and the page's dispatch function runs their handlers.
//
// Lifetime of registrations: a web view's entries live until an unlisten removes them, or until
// its document goes away. The application calls forget_webview when a new document commits in
// a web view and detach_webview when it is destroyed; both drop every listener list of that web
// view. A new document starts without a page registry, so entries kept for the old one would
// only pile up, and a kept close-request listener would leave a window that nobody can close.
// A load that only starts (a download, an answer without content) leaves the document and its
// listeners as they are.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "bridge/webview_handle.h"
#include "webhost/window_attributes.h"

namespace bridge {

// ---- Event names -------------------------------------------------------------------------

// Letters and digits of any script (the Unicode letter and number categories) and "-", "/",
// ":", "_". The empty name is valid. Text that is not UTF-8 is not a name.
bool is_valid_event_name(std::string_view name);

// The detail of the invalid-args error for a page's event name argument.
inline constexpr std::string_view kInvalidEventNameDetail =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

// Ok for a valid name; otherwise the refusal the host's own emit operations give:
// "only alphanumeric, '-', '/', ':', '_' permitted for event names: " + name.
base::Status check_event_name(std::string_view name);

// ---- Built-in events ---------------------------------------------------------------------

namespace event_names {
inline constexpr std::string_view kResize = "corvane://resize";
inline constexpr std::string_view kMove = "corvane://move";
inline constexpr std::string_view kCloseRequested = "corvane://close-requested";
inline constexpr std::string_view kDestroyed = "corvane://destroyed";
inline constexpr std::string_view kFocus = "corvane://focus";
inline constexpr std::string_view kBlur = "corvane://blur";
inline constexpr std::string_view kScaleChange = "corvane://scale-change";
inline constexpr std::string_view kThemeChanged = "corvane://theme-changed";
inline constexpr std::string_view kDragEnter = "corvane://drag-enter";
inline constexpr std::string_view kDragOver = "corvane://drag-over";
inline constexpr std::string_view kDragDrop = "corvane://drag-drop";
inline constexpr std::string_view kDragLeave = "corvane://drag-leave";
inline constexpr std::string_view kWindowCreated = "corvane://window-created";
inline constexpr std::string_view kWebviewCreated = "corvane://webview-created";
}  // namespace event_names

inline constexpr std::array<std::string_view, 14> kBuiltinEventNames = {
    event_names::kResize,        event_names::kMove,           event_names::kCloseRequested,
    event_names::kDestroyed,     event_names::kFocus,          event_names::kBlur,
    event_names::kScaleChange,   event_names::kThemeChanged,   event_names::kDragEnter,
    event_names::kDragOver,      event_names::kDragDrop,       event_names::kDragLeave,
    event_names::kWindowCreated, event_names::kWebviewCreated,
};

// Payloads of the built-in events. Sizes and positions are physical pixels.
struct DragPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
base::Json resize_payload(std::uint32_t width, std::uint32_t height);  // {width, height}
base::Json move_payload(std::int32_t x, std::int32_t y);               // {x, y}
// {scaleFactor, size: {width, height}}
base::Json scale_change_payload(double scale_factor, std::uint32_t width, std::uint32_t height);
base::Json theme_payload(webhost::Theme theme);  // "light" or "dark"
// drag-enter and drag-drop: {paths, position: {x, y}}
base::Json drag_paths_payload(std::span<const std::string> paths, DragPosition position);
base::Json drag_over_payload(DragPosition position);  // {position: {x, y}}
base::Json label_payload(std::string_view label);     // window-created, webview-created: {label}

// ---- Targets -----------------------------------------------------------------------------

enum class EventTargetKind : std::uint8_t { Any, AnyLabel, App, Window, Webview, WebviewWindow };
inline constexpr std::array<std::string_view, 6> kEventTargetKindNames = {
    "Any", "AnyLabel", "App", "Window", "Webview", "WebviewWindow"};

// Whom an event is meant for; `label` is used by the kinds that take one and empty otherwise.
struct EventTarget {
  EventTargetKind kind = EventTargetKind::Any;
  std::string label;
  bool operator==(const EventTarget&) const = default;
};

bool target_has_label(EventTargetKind kind);

// Reads {"kind": ..., "label": ...}. Fails with the JSON reader's text: "missing field `kind`",
// "unknown variant `X`, expected one of `Any`, ...", "missing field `label`", or an invalid
// type. Members beside these are ignored, as is a label of a kind that takes none.
base::Result<EventTarget> read_event_target(const base::Json& value);
// {"kind": "Window", "label": "main"}; {"kind": "Any"} for the kinds without a label.
base::Json event_target_json(const EventTarget& target);

// ---- Filters -----------------------------------------------------------------------------

// Which listeners one emission reaches. A listener whose target is "Any" passes every filter;
// other listeners pass when their kind is one of the filter's kinds and, for a filter that
// compares labels, their label is the filter's label.
class EventFilter {
 public:
  static EventFilter all();                                 // emit
  static EventFilter to_target(const EventTarget& target);  // emit_to
  static EventFilter window_event(std::string window_label);
  static EventFilter webview_event(std::string webview_label);

  bool passes(const EventTarget& listener) const;

 private:
  EventFilter(std::uint8_t kinds, bool compares_label, std::string label)
      : kinds_(kinds), compares_label_(compares_label), label_(std::move(label)) {}

  std::uint8_t kinds_;  // one bit per EventTargetKind
  bool compares_label_;
  std::string label_;
};

// Drag events are raised by the web view the files are dragged over: the host's drop target
// belongs to the web view (it is installed with the web view and reports positions in the web
// view's client area), never to a window on its own. They are therefore web view events of
// that web view: they reach listeners whose target is "Webview" or "WebviewWindow" with its
// label, and "Any". A listener for the window alone ("Window", or "AnyLabel", which window
// and web view events never reach) does not get them.
EventFilter drag_event_filter(std::string webview_label);

// ---- Scripts -----------------------------------------------------------------------------

// Records {target, handlerId} under the name and id in the page's listener registry, creating
// the registry global (read-only, no prototype) and the name's object (no prototype) on first
// use. The id property is reconfigurable so that a later listen may replace it. The name is
// written between apostrophes unescaped: only a valid event name may be given.
std::string listen_script(std::string_view event_name, const EventTarget& target,
                          std::uint32_t event_id, std::uint32_t handler_id);

// Calls the page's dispatch function with {event, payload} and the ids that should run.
std::string dispatch_script(std::string_view event_name, std::string_view payload_json,
                            std::span<const std::uint32_t> ids);

// ---- The hub -----------------------------------------------------------------------------

// An event as the host's own listeners receive it.
struct HostEvent {
  std::uint32_t id;  // the listener's id
  std::string_view name;
  const base::Json& payload;
};
using HostEventHandler = std::function<void(const HostEvent&)>;

// The application's event registry and delivery, one per application. Every member is safe to
// call from any thread. Scripts are evaluated outside the registry's lock, and host listeners
// are called outside it too, so a handler may listen, unlisten or emit itself; a change it makes
// to the host listener table applies from the next emission on.
class EventHub {
 public:
  // ---- Web views the hub delivers to, by label.
  void attach_webview(std::shared_ptr<WebviewHandle> webview);
  // Forgets the handle and drops the web view's listener lists (the web view is destroyed).
  void detach_webview(const std::string& label);
  // Drops the web view's listener lists (a new document has replaced its old one).
  void forget_webview(const std::string& label);

  // ---- Page listeners.
  // Takes the next event id, evaluates the listen script in `webview` and registers the
  // listener under its label only when the evaluation started; its error is returned otherwise.
  // An invalid name is refused with check_event_name's text.
  base::Result<std::uint32_t> listen(WebviewHandle& webview, const std::string& event_name,
                                     const EventTarget& target, std::uint32_t handler_id);
  // Removes the id from the name's list of every web view, dropping lists that become empty.
  void unlisten(const std::string& event_name, std::uint32_t event_id);

  // Whether a page listens for close requests of this window: a listener for
  // "corvane://close-requested" whose target is "Window" or "WebviewWindow" with its label.
  bool has_close_listener(const std::string& window_label) const;

  // ---- Host listeners: ids come from the same counter as page listeners.
  base::Result<std::uint32_t> listen_host(const std::string& event_name, EventTarget target,
                                          HostEventHandler handler);
  void unlisten_host(std::uint32_t event_id);

  // ---- Delivery. Each refuses an invalid name (check_event_name) and ends with the error of
  // the first dispatch script that fails to evaluate; web views after it and the host
  // listeners are then not served. Web views are served in the order of their labels.
  base::Status emit(const std::string& event_name, const base::Json& payload);
  base::Status emit_to(const EventTarget& target, const std::string& event_name,
                       const base::Json& payload);
  base::Status emit_window_event(const std::string& window_label, const std::string& event_name,
                                 const base::Json& payload);
  base::Status emit_webview_event(const std::string& webview_label, const std::string& event_name,
                                  const base::Json& payload);
  base::Status emit_filtered(const EventFilter& filter, const std::string& event_name,
                             const base::Json& payload);

 private:
  struct Listener {
    EventTarget target;
    std::uint32_t id;
  };
  struct HostListener {
    std::string event_name;
    EventTarget target;
    std::uint32_t id;
    std::shared_ptr<const HostEventHandler> handler;
  };
  struct Dispatch {
    std::shared_ptr<WebviewHandle> webview;
    std::string script;
  };
  using ListenersByName = std::map<std::string, std::vector<Listener>, std::less<>>;

  std::uint32_t next_event_id() { return next_id_.fetch_add(1); }
  std::vector<Dispatch> page_dispatches(const EventFilter& filter, const std::string& event_name,
                                        std::string_view payload_json) const;
  void call_host_listeners(const EventFilter& filter, const std::string& event_name,
                           const base::Json& payload) const;

  std::atomic<std::uint32_t> next_id_{0};

  mutable std::mutex mutex_;  // guards webviews_ and listeners_
  std::map<std::string, std::shared_ptr<WebviewHandle>, std::less<>> webviews_;
  std::map<std::string, ListenersByName, std::less<>> listeners_;  // by web view label

  mutable std::mutex host_mutex_;  // guards host_listeners_
  std::vector<HostListener> host_listeners_;
};

}  // namespace bridge
