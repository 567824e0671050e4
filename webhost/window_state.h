#pragma once
// What a window and a web view look like to commands, as values: a state snapshot that a
// backend reads off its window, and a change record that a backend applies. Every platform
// (GTK, the headless fake, later Win32) reads and applies the same records, so command
// families are written once against them and tested without a display. Sizes and positions
// are physical pixels.

#include <cstdint>
#include <optional>
#include <string>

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
  Theme theme = Theme::Light;
  bool operator==(const WindowState&) const = default;
};

// What to change on a window: each member that is set is applied, the others are left as
// they are. A member of type std::optional<std::optional<T>> set to an empty value removes
// the setting (a minimum size, a forced theme).
struct WindowChange {
  std::optional<std::string> title;
  std::optional<PhysicalSize> inner_size;
  std::optional<std::optional<PhysicalSize>> min_inner_size;
  std::optional<std::optional<PhysicalSize>> max_inner_size;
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
  std::optional<std::optional<Theme>> theme;  // empty: follow the system
  std::optional<RgbaImage> icon;
  // One-off requests rather than settings.
  bool center = false;  // move to the centre of the window's current monitor
  bool focus = false;   // bring to the front and take keyboard focus
};

// A web view as it is now, inside its window's client area.
struct WebviewState {
  std::string url;
  PhysicalPosition position;
  PhysicalSize size;
  double zoom = 1;
  bool operator==(const WebviewState&) const = default;
};

struct WebviewChange {
  std::optional<std::string> url;  // navigate there
  std::optional<PhysicalPosition> position;
  std::optional<PhysicalSize> size;
  std::optional<double> zoom;
  std::optional<std::optional<Color>> background_color;  // empty: the default background
  bool focus = false;
};

}  // namespace webhost
