/*
 * Turns window happenings and file drags into named events with JSON payloads and emits them
 * through the caller's event hub. Window events are looked up in a table that pairs a kind with a
 * name and a payload function. Drags go through a switch instead and are emitted with a filter
 * built from the web view's label. Nothing is kept between calls.
 */
#include "app/builtin_events.h"

namespace app {

namespace names = bridge::event_names;
using Kind = webhost::WindowEvent::Kind;

namespace {

struct WindowEventForm {
  Kind kind;
  std::string_view name;
  base::Json (*payload)(const webhost::WindowEvent&);
};

base::Json no_payload(const webhost::WindowEvent&) {
  return nullptr;
}

const WindowEventForm kWindowEventForms[] = {
    {Kind::Resized, names::kResize,
     [](const webhost::WindowEvent& e) { return bridge::resize_payload(e.width, e.height); }},
    {Kind::Moved, names::kMove,
     [](const webhost::WindowEvent& e) { return bridge::move_payload(e.x, e.y); }},
    {Kind::Focused, names::kFocus, &no_payload},
    {Kind::Blurred, names::kBlur, &no_payload},
    {Kind::ScaleChanged, names::kScaleChange,
     [](const webhost::WindowEvent& e) {
       return bridge::scale_change_payload(e.scale_factor, e.width, e.height);
     }},
    {Kind::ThemeChanged, names::kThemeChanged,
     [](const webhost::WindowEvent& e) {
       return bridge::theme_payload(e.dark ? webhost::Theme::Dark : webhost::Theme::Light);
     }},
    {Kind::CloseRequested, names::kCloseRequested, &no_payload},
    {Kind::Destroyed, names::kDestroyed, &no_payload},
};

// The casts cut a fractional coordinate toward zero, so 10.9 becomes 10.
bridge::DragPosition drag_position(const webhost::DragDropEvent& event) {
  return {static_cast<int32_t>(event.position.x), static_cast<int32_t>(event.position.y)};
}

std::pair<std::string_view, base::Json> drag_event(const webhost::DragDropEvent& event) {
  using Drag = webhost::DragDropEvent::Kind;
  switch (event.kind) {
    case Drag::Enter:
      return {names::kDragEnter, bridge::drag_paths_payload(event.paths, drag_position(event))};
    case Drag::Over:
      return {names::kDragOver, bridge::drag_over_payload(drag_position(event))};
    case Drag::Drop:
      return {names::kDragDrop, bridge::drag_paths_payload(event.paths, drag_position(event))};
    case Drag::Leave:
      break;
  }
  // Leave takes this return, with a null payload because there are no paths or position to report.
  return {names::kDragLeave, nullptr};
}

}  // namespace

bool raise_window_event(bridge::EventHub& events, const webhost::WindowEvent& event) {
  // Asked before the event is emitted, so listeners that react to the event cannot change the
  // answer. Kinds other than a close request give false.
  const bool taken_over =
      event.kind == Kind::CloseRequested && events.has_close_listener(event.label);
  // A kind without a row in the table emits nothing.
  for (const auto& form : kWindowEventForms) {
    if (form.kind != event.kind) continue;
    (void)events.emit_window_event(event.label, std::string(form.name), form.payload(event));
  }
  return taken_over;
}

void raise_drag_event(bridge::EventHub& events, const std::string& webview_label,
                      const webhost::DragDropEvent& event) {
  auto [name, payload] = drag_event(event);
  (void)events.emit_filtered(bridge::drag_event_filter(webview_label), std::string(name), payload);
}

}  // namespace app
