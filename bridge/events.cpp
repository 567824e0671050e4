/*
 * Delivers named events with a JSON payload to listeners in web pages and in the host. A listener
 * has a target, and an emission becomes a filter, a set of target kinds plus an optional label,
 * that decides which listeners hear it. Page listeners live twice, as an entry in the page's
 * registry written by a script and as an id in the hub's map; emitting sends each page the ids
 * that passed. Page state is guarded by one mutex and host listeners by another, and both are
 * released before scripts or handlers run.
 */
#include "bridge/events.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "bridge/protocol_names.h"
#include "webhost/json_decode.h"

namespace bridge {

namespace {

constexpr std::string_view kNameRefusal =
    "only alphanumeric, '-', '/', ':', '_' permitted for event names: ";
constexpr std::string_view kNamePunctuation = "-/:_";
constexpr std::string_view kExpectTarget = "internally tagged enum EventTarget";
constexpr std::string_view kKindKey = "kind";
constexpr std::string_view kLabelKey = "label";
constexpr std::array<std::string_view, 2> kThemeNames = {"light", "dark"};

bool is_name_character(UChar32 c) {
  if (c < 0) return false;  // ill-formed UTF-8
  // The range check comes before the cast because a cast to char keeps only the low byte: U+202F,
  // a space, would turn into 0x2F and pass as '/'.
  if (c < 0x80 && kNamePunctuation.find(static_cast<char>(c)) != std::string_view::npos) {
    return true;
  }
  // Letters and numbers of every script count, so "é" passes. Quotes, backslashes and line breaks
  // belong to neither group, which the script builders below rely on when they put a name between
  // single quotes.
  return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

// The kind's numeric value is the bit position, so Window, at index 3 of the rule table, is 1 << 3
// = 8. A byte has room for eight kinds.
constexpr std::uint8_t bit(EventTargetKind kind) {
  return static_cast<std::uint8_t>(1u << static_cast<unsigned>(kind));
}

template <class... Kinds>
constexpr std::uint8_t kinds(Kinds... each) {
  return (bit(each) | ... | 0);
}

constexpr std::uint8_t kEveryKind =
    kinds(EventTargetKind::Any, EventTargetKind::AnyLabel, EventTargetKind::App,
          EventTargetKind::Window, EventTargetKind::Webview, EventTargetKind::WebviewWindow);

// The listeners an emit_to reaches, by the kind of the emission's target.
struct TargetRule {
  std::uint8_t kinds;
  bool compares_label;
};
// Indexed by the numeric value of EventTargetKind, so the rows must stay in the enum's order.
// Listeners of kind Any need no mention in a row, since EventFilter::passes admits them before it
// looks at the mask.
constexpr std::array<TargetRule, 6> kTargetRules = {{
    /* Any */ {kEveryKind, false},
    /* AnyLabel */
    {kinds(EventTargetKind::AnyLabel, EventTargetKind::Window, EventTargetKind::Webview,
           EventTargetKind::WebviewWindow),
     true},
    /* App */ {kinds(EventTargetKind::App), false},
    /* Window */ {kinds(EventTargetKind::AnyLabel, EventTargetKind::Window), true},
    /* Webview */ {kinds(EventTargetKind::AnyLabel, EventTargetKind::Webview), true},
    /* WebviewWindow */ {kinds(EventTargetKind::AnyLabel, EventTargetKind::WebviewWindow), true},
}};

// AnyLabel is left out of this set and the next, so a window or web view event for "main" does not
// reach an AnyLabel listener for "main", whereas an emit_to aimed at Window "main" does.
constexpr std::uint8_t kWindowEventKinds =
    kinds(EventTargetKind::Window, EventTargetKind::WebviewWindow);
constexpr std::uint8_t kWebviewEventKinds =
    kinds(EventTargetKind::Webview, EventTargetKind::WebviewWindow);

base::Json position_json(DragPosition position) {
  return base::Json{{"x", position.x}, {"y", position.y}};
}

}  // namespace

// ---- Event names -------------------------------------------------------------------------

bool is_valid_event_name(std::string_view name) {
  // The ICU macro below works with int32_t offsets, so a longer name is refused before its size is
  // narrowed. An empty name never enters the loop and counts as valid.
  if (name.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
  const auto length = static_cast<int32_t>(name.size());
  // The loop header has no increment because U8_NEXT moves i past the whole sequence it reads. It
  // sets c negative for ill-formed bytes, which is_name_character refuses.
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (!is_name_character(c)) return false;
  }
  return true;
}

base::Status check_event_name(std::string_view name) {
  if (is_valid_event_name(name)) return {};
  return base::fail(std::string(kNameRefusal) + std::string(name));
}

// ---- Built-in events ---------------------------------------------------------------------

base::Json resize_payload(std::uint32_t width, std::uint32_t height) {
  return base::Json{{"width", width}, {"height", height}};
}

base::Json move_payload(std::int32_t x, std::int32_t y) {
  return base::Json{{"x", x}, {"y", y}};
}

base::Json scale_change_payload(double scale_factor, std::uint32_t width, std::uint32_t height) {
  return base::Json{{"scaleFactor", scale_factor}, {"size", resize_payload(width, height)}};
}

base::Json theme_payload(webhost::Theme theme) {
  // The theme's numeric value picks the name, so kThemeNames must keep the order of
  // webhost::Theme.
  return std::string(kThemeNames[static_cast<std::size_t>(theme)]);
}

base::Json drag_paths_payload(std::span<const std::string> paths, DragPosition position) {
  // Starting from an explicit array makes an empty path list come out as [] and not as null.
  base::Json list = base::Json::array();
  for (const auto& path : paths) list.push_back(path);
  return base::Json{{"paths", std::move(list)}, {"position", position_json(position)}};
}

base::Json drag_over_payload(DragPosition position) {
  return base::Json{{"position", position_json(position)}};
}

base::Json label_payload(std::string_view label) {
  return base::Json{{"label", std::string(label)}};
}

// ---- Targets -----------------------------------------------------------------------------

bool target_has_label(EventTargetKind kind) {
  return kind != EventTargetKind::Any && kind != EventTargetKind::App;
}

// The kind is decoded first because it decides whether a label is needed. Any and App return
// before the label is looked up, so one sent with them is ignored; for the other kinds a missing
// label is an error.
base::Result<EventTarget> read_event_target(const base::Json& value) {
  if (!value.is_object()) return webhost::invalid_type(value, kExpectTarget);
  const auto kind_member = value.find(kKindKey);
  if (kind_member == value.end()) return webhost::missing_field(kKindKey);
  auto kind = webhost::decode_name<EventTargetKind>(*kind_member, kEventTargetKindNames);
  if (!kind) return kind.error();
  EventTarget target{*kind, {}};
  if (!target_has_label(target.kind)) return target;
  const auto label_member = value.find(kLabelKey);
  if (label_member == value.end()) return webhost::missing_field(kLabelKey);
  auto label = webhost::decode_string(*label_member);
  if (!label) return label.error();
  target.label = std::move(*label);
  return target;
}

base::Json event_target_json(const EventTarget& target) {
  base::Json json{{kKindKey, kEventTargetKindNames[static_cast<std::size_t>(target.kind)]}};
  if (target_has_label(target.kind)) json[std::string(kLabelKey)] = target.label;
  return json;
}

// ---- Filters -----------------------------------------------------------------------------

EventFilter EventFilter::all() {
  return EventFilter(kEveryKind, false, {});
}

EventFilter EventFilter::to_target(const EventTarget& target) {
  const TargetRule rule = kTargetRules[static_cast<std::size_t>(target.kind)];
  // The label is kept only where the rule compares it. Window "main" gives the kinds AnyLabel and
  // Window with label "main"; App gives the kind App with an empty label that is never compared.
  return EventFilter(rule.kinds, rule.compares_label, rule.compares_label ? target.label : "");
}

EventFilter EventFilter::window_event(std::string window_label) {
  return EventFilter(kWindowEventKinds, true, std::move(window_label));
}

EventFilter EventFilter::webview_event(std::string webview_label) {
  return EventFilter(kWebviewEventKinds, true, std::move(webview_label));
}

// A listener of kind Any hears everything, whatever the filter. Others need their kind in the mask
// and, when labels count, an exactly equal label: with window_event("main"), WebviewWindow "main"
// passes, Window "side" fails on its label and Webview "main" on its kind.
bool EventFilter::passes(const EventTarget& listener) const {
  if (listener.kind == EventTargetKind::Any) return true;
  if ((kinds_ & bit(listener.kind)) == 0) return false;
  return !compares_label_ || listener.label == label_;
}

EventFilter drag_event_filter(std::string webview_label) {
  return EventFilter::webview_event(std::move(webview_label));
}

// ---- Scripts -----------------------------------------------------------------------------

std::string listen_script(std::string_view event_name, const EventTarget& target,
                          std::uint32_t event_id, std::uint32_t handler_id) {
  // The event name goes into the script's quoted literals without escaping, so it must have passed
  // check_event_name first, as EventHub::listen ensures.
  std::string script = "(function () {\n  const registry = '";
  script.append(kListenerRegistryGlobal).append("';\n");
  // The registry and its per-name tables have no prototype, so an event called "toString" is not
  // mistaken for an inherited member by the "in" tests. Properties defined this way cannot be
  // reassigned or deleted by default.
  script.append(
      "  if (!(registry in window)) {\n"
      "    Object.defineProperty(window, registry, { value: Object.create(null) });\n"
      "  }\n"
      "  const listeners = window[registry];\n"
      "  const name = '");
  script.append(event_name).append("';\n");
  script.append(
      "  if (!(name in listeners)) {\n"
      "    Object.defineProperty(listeners, name, { value: Object.create(null) });\n"
      "  }\n"
      "  Object.defineProperty(listeners[name], '");
  script.append(std::to_string(event_id)).append("', {\n    value: { target: ");
  script.append(base::json_text(event_target_json(target))).append(", handlerId: ");
  // Unlike the tables around it, the entry itself is configurable, which lets page code delete it
  // again.
  script.append(std::to_string(handler_id)).append(" },\n    configurable: true\n  });\n})()");
  return script;
}

std::string dispatch_script(std::string_view event_name, std::string_view payload_json,
                            std::span<const std::uint32_t> ids) {
  // The payload arrives already encoded and is pasted in as a JavaScript expression. For ids 3 and
  // 7 the call ends in "[3,7]"; a page without the dispatch function does nothing.
  std::string script = "(function () { const fn = window['";
  script.append(kEventDispatchGlobal).append("']; fn && fn({event: '");
  script.append(event_name).append("', payload: ").append(payload_json).append("}, ");
  script.append(base::json_text(base::Json(std::vector<std::uint32_t>(ids.begin(), ids.end()))));
  script.append(") })()");
  return script;
}

// ---- The hub -----------------------------------------------------------------------------

void EventHub::attach_webview(std::shared_ptr<WebviewHandle> webview) {
  if (!webview) return;
  std::lock_guard lock(mutex_);
  // Attaching a second handle under the same label replaces the first and leaves the label's
  // listeners in place.
  webviews_.insert_or_assign(webview->label(), std::move(webview));
}

void EventHub::detach_webview(const std::string& label) {
  // Handle and listeners go under one lock, so no emission sees one without the other.
  std::lock_guard lock(mutex_);
  webviews_.erase(label);
  listeners_.erase(label);
}

void EventHub::forget_webview(const std::string& label) {
  std::lock_guard lock(mutex_);
  // The handle stays attached, so the web view can register new listeners without another
  // attach_webview.
  listeners_.erase(label);
}

base::Result<std::uint32_t> EventHub::listen(WebviewHandle& webview, const std::string& event_name,
                                             const EventTarget& target, std::uint32_t handler_id) {
  if (auto valid = check_event_name(event_name); !valid) return valid.error();
  const std::uint32_t id = next_event_id();
  // The page is asked first, and the id is recorded only if that succeeded, so a failed
  // registration leaves nothing in the map. The mutex is taken afterwards and is not held while
  // the web view evaluates the script.
  auto evaluated = webview.evaluate_script(listen_script(event_name, target, id, handler_id));
  if (!evaluated) return evaluated.error();
  std::lock_guard lock(mutex_);
  listeners_[webview.label()][event_name].push_back({target, id});
  return id;
}

void EventHub::unlisten(const std::string& event_name, std::uint32_t event_id) {
  // Each web view's list for the name is searched, and an unknown id changes nothing. Dropping an
  // emptied list matters, because page_dispatches sends a script wherever a list exists. No script
  // is sent to the page here.
  std::lock_guard lock(mutex_);
  for (auto& [label, by_name] : listeners_) {
    const auto list = by_name.find(event_name);
    if (list == by_name.end()) continue;
    std::erase_if(list->second, [&](const Listener& each) { return each.id == event_id; });
    if (list->second.empty()) by_name.erase(list);
  }
}

bool EventHub::has_close_listener(const std::string& window_label) const {
  const EventFilter closing = EventFilter::window_event(window_label);
  std::lock_guard lock(mutex_);
  for (const auto& [label, by_name] : listeners_) {
    const auto list = by_name.find(event_names::kCloseRequested);
    if (list == by_name.end()) continue;
    const bool found = std::any_of(list->second.begin(), list->second.end(), [&](const auto& each) {
      // Any has to be excluded by hand, since passes would admit it: a listener to everything does
      // not count as one that handles this window's closing. Host listeners are not consulted.
      return each.target.kind != EventTargetKind::Any && closing.passes(each.target);
    });
    if (found) return true;
  }
  return false;
}

base::Result<std::uint32_t> EventHub::listen_host(const std::string& event_name, EventTarget target,
                                                  HostEventHandler handler) {
  if (auto valid = check_event_name(event_name); !valid) return valid.error();
  const std::uint32_t id = next_event_id();
  // The handler is held through a shared pointer so that an emission can keep it alive after
  // host_mutex_ is released.
  auto shared = std::make_shared<const HostEventHandler>(std::move(handler));
  std::lock_guard lock(host_mutex_);
  host_listeners_.push_back({event_name, std::move(target), id, std::move(shared)});
  return id;
}

void EventHub::unlisten_host(std::uint32_t event_id) {
  // An emission that has already collected its handlers still calls this one after it is removed
  // here, so whatever the handler uses must last that long.
  std::lock_guard lock(host_mutex_);
  std::erase_if(host_listeners_, [&](const HostListener& each) { return each.id == event_id; });
}

base::Status EventHub::emit(const std::string& event_name, const base::Json& payload) {
  return emit_filtered(EventFilter::all(), event_name, payload);
}

base::Status EventHub::emit_to(const EventTarget& target, const std::string& event_name,
                               const base::Json& payload) {
  return emit_filtered(EventFilter::to_target(target), event_name, payload);
}

base::Status EventHub::emit_window_event(const std::string& window_label,
                                         const std::string& event_name, const base::Json& payload) {
  return emit_filtered(EventFilter::window_event(window_label), event_name, payload);
}

base::Status EventHub::emit_webview_event(const std::string& webview_label,
                                          const std::string& event_name,
                                          const base::Json& payload) {
  return emit_filtered(EventFilter::webview_event(webview_label), event_name, payload);
}

base::Status EventHub::emit_filtered(const EventFilter& filter, const std::string& event_name,
                                     const base::Json& payload) {
  // All four public emit methods come through here, so the name is checked before it reaches a
  // script. The payload is encoded once for all pages. Pages are served before host listeners, and
  // the first script that fails ends the emission with its error, leaving later pages and the host
  // listeners uncalled. Having no listeners is a success.
  if (auto valid = check_event_name(event_name); !valid) return valid;
  const std::string payload_json = base::json_text(payload);
  for (auto& dispatch : page_dispatches(filter, event_name, payload_json)) {
    if (auto evaluated = dispatch.webview->evaluate_script(std::move(dispatch.script));
        !evaluated) {
      return evaluated;
    }
  }
  call_host_listeners(filter, event_name, payload);
  return {};
}

// One dispatch script per attached web view that has a list for the name, even when no id in
// it passes. A list of a web view without a handle (being torn down) is skipped.
std::vector<EventHub::Dispatch> EventHub::page_dispatches(const EventFilter& filter,
                                                          const std::string& event_name,
                                                          std::string_view payload_json) const {
  std::vector<Dispatch> dispatches;
  std::lock_guard lock(mutex_);
  for (const auto& [label, by_name] : listeners_) {
    const auto list = by_name.find(event_name);
    const auto webview = webviews_.find(label);
    if (list == by_name.end() || webview == webviews_.end()) continue;
    std::vector<std::uint32_t> ids;
    for (const auto& listener : list->second) {
      if (filter.passes(listener.target)) ids.push_back(listener.id);
    }
    // The dispatch carries the handle along with the script, because evaluation happens after this
    // lock is released and the web view may be detached meanwhile.
    dispatches.push_back({webview->second, dispatch_script(event_name, payload_json, ids)});
  }
  return dispatches;
}

void EventHub::call_host_listeners(const EventFilter& filter, const std::string& event_name,
                                   const base::Json& payload) const {
  // Matching handlers are collected under the lock and called after it is released, so a handler
  // may itself add or remove host listeners or emit. They run on the emitting thread, in
  // registration order, and an empty handler is skipped.
  std::vector<std::pair<std::uint32_t, std::shared_ptr<const HostEventHandler>>> chosen;
  {
    std::lock_guard lock(host_mutex_);
    for (const auto& listener : host_listeners_) {
      if (listener.event_name == event_name && filter.passes(listener.target)) {
        chosen.emplace_back(listener.id, listener.handler);
      }
    }
  }
  for (const auto& [id, handler] : chosen) {
    if (*handler) (*handler)(HostEvent{id, event_name, payload});
  }
}

}  // namespace bridge
