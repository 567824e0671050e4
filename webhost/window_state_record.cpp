/*
 * Keeps a WindowState up to date in memory, without asking a window system. One function lays down
 * the creation settings unconditionally; the other merges a sparse change, running a table of
 * member copies and then folding minimum and maximum sizes into the constraints. Nothing is stored
 * here, so the caller owns the snapshot, and settings recorded after changes would overwrite what
 * those changes set.
 */
#include "webhost/window_state_record.h"

namespace webhost {

namespace {

// A setting that the state snapshot shows as it was set.
template <auto From, auto To>
void copy_if_set(const WindowChange& change, WindowState& state) {
  // The condition tests whether the member is set, not its value, so a `visible` set to false is
  // still copied. For background_color one optional layer is removed, so set-but-empty clears the
  // colour.
  if (const auto& value = change.*From) state.*To = *value;
}

using StateCopy = void (*)(const WindowChange&, WindowState&);
// Inner size and outer position each appear twice because the record gives the frame no extent:
// setting 800x600 makes both inner and outer size 800x600.
constexpr StateCopy kStateCopies[] = {
    &copy_if_set<&WindowChange::title, &WindowState::title>,
    &copy_if_set<&WindowChange::inner_size, &WindowState::inner_size>,
    &copy_if_set<&WindowChange::inner_size, &WindowState::outer_size>,
    &copy_if_set<&WindowChange::outer_position, &WindowState::outer_position>,
    &copy_if_set<&WindowChange::outer_position, &WindowState::inner_position>,
    &copy_if_set<&WindowChange::fullscreen, &WindowState::fullscreen>,
    &copy_if_set<&WindowChange::minimized, &WindowState::minimized>,
    &copy_if_set<&WindowChange::maximized, &WindowState::maximized>,
    &copy_if_set<&WindowChange::decorated, &WindowState::decorated>,
    &copy_if_set<&WindowChange::resizable, &WindowState::resizable>,
    &copy_if_set<&WindowChange::maximizable, &WindowState::maximizable>,
    &copy_if_set<&WindowChange::minimizable, &WindowState::minimizable>,
    &copy_if_set<&WindowChange::closable, &WindowState::closable>,
    &copy_if_set<&WindowChange::visible, &WindowState::visible>,
    &copy_if_set<&WindowChange::enabled, &WindowState::enabled>,
    &copy_if_set<&WindowChange::always_on_top, &WindowState::always_on_top>,
    &copy_if_set<&WindowChange::always_on_bottom, &WindowState::always_on_bottom>,
    &copy_if_set<&WindowChange::skip_taskbar, &WindowState::skip_taskbar>,
    &copy_if_set<&WindowChange::focusable, &WindowState::focusable>,
    &copy_if_set<&WindowChange::visible_on_all_workspaces, &WindowState::visible_on_all_workspaces>,
    &copy_if_set<&WindowChange::content_protected, &WindowState::content_protected>,
    &copy_if_set<&WindowChange::shadow, &WindowState::shadow>,
    &copy_if_set<&WindowChange::ignore_cursor_events, &WindowState::ignore_cursor_events>,
    &copy_if_set<&WindowChange::cursor_grab, &WindowState::cursor_grab>,
    &copy_if_set<&WindowChange::cursor_visible, &WindowState::cursor_visible>,
    &copy_if_set<&WindowChange::cursor_icon, &WindowState::cursor_icon>,
    &copy_if_set<&WindowChange::title_bar_style, &WindowState::title_bar_style>,
    &copy_if_set<&WindowChange::background_color, &WindowState::background_color>,
    &copy_if_set<&WindowChange::constraints, &WindowState::constraints>,
};

// A minimum or maximum inner size as two sides of the constraints; an empty size clears both.
void record_size_limit(const std::optional<PhysicalSize>& size, std::optional<std::uint32_t>& width,
                       std::optional<std::uint32_t>& height) {
  // The explicit std::optional gives both arms of the conditional a common type; a bare integer
  // and std::nullopt have none.
  width = size ? std::optional(size->width) : std::nullopt;
  height = size ? std::optional(size->height) : std::nullopt;
}

}  // namespace

void record_settings(const WindowAttributes& a, WindowState& state) {
  state.decorated = a.decorations;
  state.resizable = a.resizable;
  state.maximizable = a.maximizable;
  state.minimizable = a.minimizable;
  state.closable = a.closable;
  state.visible = a.visible;
  state.always_on_top = a.always_on_top;
  state.always_on_bottom = a.always_on_bottom;
  state.skip_taskbar = a.skip_taskbar;
  state.focusable = a.focusable;
  state.visible_on_all_workspaces = a.visible_on_all_workspaces;
  state.content_protected = a.content_protected;
  state.shadow = a.shadow;
  state.title_bar_style = a.title_bar_style;
  // The snapshot's theme cannot be empty, so a window that follows the system is recorded as
  // light.
  state.theme = a.theme.value_or(Theme::Light);
  state.background_color = a.background_color;
}

void record_change(const WindowChange& change, WindowState& state) {
  // This must run before the limits below: `constraints` replaces all four sides, and would
  // otherwise wipe a minimum or maximum given in the same change.
  for (StateCopy copy : kStateCopies) copy(change, state);
  auto& limits = state.constraints;
  // The outer optional says whether to touch the limit, the inner one whether there is a limit. A
  // minimum of 400x300 sets min_width 400 and min_height 300 and leaves the maximum sides alone.
  if (change.min_inner_size) {
    record_size_limit(*change.min_inner_size, limits.min_width, limits.min_height);
  }
  if (change.max_inner_size) {
    record_size_limit(*change.max_inner_size, limits.max_width, limits.max_height);
  }
}

}  // namespace webhost
