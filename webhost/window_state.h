#pragma once
// What a window and a web view look like to commands, as values: a state snapshot that a
// backend reads off its window, and a change record that a backend applies. Every platform
// (GTK, the headless fake, later Win32) reads and applies the same records, so command
// families are written once against them and tested without a display. Sizes and positions
// are physical pixels.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "webhost/color.h"
#include "webhost/image.h"
#include "webhost/window_attributes.h"

namespace webhost {

struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PhysicalSize&) const = default;
};

struct PhysicalPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const PhysicalPosition&) const = default;
};

// The cursor shown over a window; the position of a name in kCursorIconNames is the icon's
// code. Commands match the names after lower-casing the text.
enum class CursorIcon : std::uint8_t {
  Default,
  Crosshair,
  Hand,
  Arrow,
  Move,
  Text,
  Wait,
  Help,
  Progress,
  NotAllowed,
  ContextMenu,
  Cell,
  VerticalText,
  Alias,
  Copy,
  NoDrop,
  Grab,
  Grabbing,
  AllScroll,
  ZoomIn,
  ZoomOut,
  EResize,
  NResize,
  NeResize,
  NwResize,
  SResize,
  SeResize,
  SwResize,
  WResize,
  EwResize,
  NsResize,
  NeswResize,
  NwseResize,
  ColResize,
  RowResize,
};
inline constexpr std::array<std::string_view, 35> kCursorIconNames = {
    "default", "crosshair", "hand",       "arrow",       "move",       "text",         "wait",
    "help",    "progress",  "notallowed", "contextmenu", "cell",       "verticaltext", "alias",
    "copy",    "nodrop",    "grab",       "grabbing",    "allscroll",  "zoomin",       "zoomout",
    "eresize", "nresize",   "neresize",   "nwresize",    "sresize",    "seresize",     "swresize",
    "wresize", "ewresize",  "nsresize",   "neswresize",  "nwseresize", "colresize",    "rowresize",
};
static_assert(kCursorIconNames.size() == static_cast<std::size_t>(CursorIcon::RowResize) + 1);

// The edge or corner a resize drag starts from; names are matched exactly.
enum class ResizeDirection : std::uint8_t {
  East,
  North,
  NorthEast,
  NorthWest,
  South,
  SouthEast,
  SouthWest,
  West
};
inline constexpr std::array<std::string_view, 8> kResizeDirectionNames = {
    "East", "North", "NorthEast", "NorthWest", "South", "SouthEast", "SouthWest", "West"};

// How strongly a window asks for the user's attention; names are matched exactly.
enum class AttentionType : std::uint8_t { Critical, Informational };
inline constexpr std::array<std::string_view, 2> kAttentionTypeNames = {"Critical",
                                                                        "Informational"};

// The progress indicator on a window's taskbar button; names are matched exactly.
enum class ProgressStatus : std::uint8_t { None, Normal, Indeterminate, Paused, Error };
inline constexpr std::array<std::string_view, 5> kProgressStatusNames = {
    "none", "normal", "indeterminate", "paused", "error"};

// A progress change: an empty member leaves that part as it is.
struct ProgressState {
  std::optional<ProgressStatus> status;
  std::optional<std::uint64_t> progress;  // percent, at most 100
  bool operator==(const ProgressState&) const = default;
};

// Limits of the client area in physical pixels; an empty side has no limit.
struct SizeConstraints {
  std::optional<std::uint32_t> min_width;
  std::optional<std::uint32_t> min_height;
  std::optional<std::uint32_t> max_width;
  std::optional<std::uint32_t> max_height;
  bool operator==(const SizeConstraints&) const = default;
};

// A display of the desktop, physical pixels.
struct Monitor {
  std::optional<std::string> name;
  PhysicalSize size;
  PhysicalPosition position;
  PhysicalPosition work_area_position;
  PhysicalSize work_area_size;
  double scale_factor = 1;
  bool operator==(const Monitor&) const = default;
};

// A window as it is now.
struct WindowState {
  std::string title;
  PhysicalPosition inner_position;  // the client area's top-left corner on the desktop
  PhysicalPosition outer_position;  // the frame's top-left corner
  PhysicalSize inner_size;          // the client area
  PhysicalSize outer_size;          // the client area with the frame
  double scale_factor = 1;
  bool fullscreen = false;
  bool minimized = false;
  bool maximized = false;
  bool focused = false;
  bool decorated = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool visible = true;
  bool enabled = true;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool skip_taskbar = false;
  bool focusable = true;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool shadow = true;
  bool ignore_cursor_events = false;
  bool cursor_grab = false;
  bool cursor_visible = true;
  CursorIcon cursor_icon = CursorIcon::Default;
  TitleBarStyle title_bar_style = TitleBarStyle::Visible;
  Theme theme = Theme::Light;
  std::optional<Color> background_color;  // empty: the default background
  SizeConstraints constraints;
  bool operator==(const WindowState&) const = default;
};

// What to change on a window: each member that is set is applied, the others are left as
// they are. A member of type std::optional<std::optional<T>> set to an empty value removes
// the setting (a minimum size, a forced theme). Settings a platform has no way to show
// (taskbar badges, overlay icons, backdrop effects it lacks) are accepted and kept.
struct WindowChange {
  std::optional<std::string> title;
  std::optional<PhysicalSize> inner_size;
  std::optional<std::optional<PhysicalSize>> min_inner_size;
  std::optional<std::optional<PhysicalSize>> max_inner_size;
  std::optional<SizeConstraints> constraints;  // all four sides at once
  std::optional<PhysicalPosition> outer_position;
  std::optional<bool> fullscreen;
  std::optional<bool> minimized;
  std::optional<bool> maximized;
  std::optional<bool> decorated;
  std::optional<bool> resizable;
  std::optional<bool> maximizable;
  std::optional<bool> minimizable;
  std::optional<bool> closable;
  std::optional<bool> visible;
  std::optional<bool> enabled;
  std::optional<bool> always_on_top;
  std::optional<bool> always_on_bottom;
  std::optional<bool> skip_taskbar;
  std::optional<bool> focusable;
  std::optional<bool> visible_on_all_workspaces;
  std::optional<bool> content_protected;
  std::optional<bool> shadow;
  std::optional<bool> ignore_cursor_events;  // mouse input passes through to what lies below
  std::optional<bool> cursor_grab;
  std::optional<bool> cursor_visible;
  std::optional<CursorIcon> cursor_icon;
  std::optional<TitleBarStyle> title_bar_style;
  std::optional<std::optional<Theme>> theme;  // empty: follow the system
  std::optional<std::optional<Color>> background_color;
  std::optional<std::optional<WindowEffects>> effects;
  std::optional<ProgressState> progress;
  std::optional<std::optional<std::int64_t>> badge_count;
  std::optional<RgbaImage> icon;
  std::optional<std::optional<RgbaImage>> overlay_icon;
  // One-off requests rather than settings.
  bool center = false;  // move to the centre of the window's current monitor
  bool focus = false;   // bring to the front and take keyboard focus
  // Flash for attention; an empty type stops flashing.
  std::optional<std::optional<AttentionType>> attention;
  // Move the cursor to this point of the client area.
  std::optional<PhysicalPosition> cursor_position;
  // Start a system move, or a resize from an edge, with the mouse button that is down.
  bool start_drag = false;
  std::optional<ResizeDirection> start_resize_drag;
  bool operator==(const WindowChange&) const = default;
};

// Where a web view sits in its window's client area.
struct WebviewBounds {
  PhysicalPosition position;
  PhysicalSize size;
  bool operator==(const WebviewBounds&) const = default;
};

// A web view as it is now, inside its window's client area.
struct WebviewState {
  std::string url;
  PhysicalPosition position;
  PhysicalSize size;
  double zoom = 1;
  bool visible = true;
  bool auto_resize = false;
  bool operator==(const WebviewState&) const = default;
};

struct WebviewChange {
  std::optional<std::string> url;  // navigate there
  std::optional<PhysicalPosition> position;
  std::optional<PhysicalSize> size;
  std::optional<double> zoom;
  std::optional<std::optional<Color>> background_color;  // empty: the default background
  std::optional<bool> visible;
  // Grow and shrink with the window, keeping the bounds' ratios to the client area.
  std::optional<bool> auto_resize;
  bool focus = false;
  bool clear_browsing_data = false;  // cookies, cache and storage of the web view's profile
  bool operator==(const WebviewChange&) const = default;
};

}  // namespace webhost
