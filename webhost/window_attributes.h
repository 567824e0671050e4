#pragma once
// The window attributes: everything one window and its web view are made from. The
// members follow the order of the window settings keys; each initialiser is the value a
// settings object that leaves the key out gets. Positions and sizes are logical pixels
// unless a member says otherwise.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "webhost/color.h"

namespace webhost {

// The first address of a window's web view, as the settings wrote it.
struct WindowUrl {
  enum class Kind {
    App,             // a page path of the front end ("index.html")
    External,        // an http or https address
    CustomProtocol,  // an absolute address with any other scheme
  };
  Kind kind = Kind::App;
  std::string text = "index.html";
  bool operator==(const WindowUrl&) const = default;
};

// A margin in physical pixels that keeps the window inside its monitor's work area.
struct OverflowMargin {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const OverflowMargin&) const = default;
};

// Whether a window is kept inside its monitor's work area: on or off, or on with a margin.
struct PreventOverflow {
  bool enabled = false;
  std::optional<OverflowMargin> margin;  // set only when a margin was given (enabled is then true)
  bool operator==(const PreventOverflow&) const = default;
};

struct WindowPosition {
  enum class Unit { Logical, Physical };
  Unit unit = Unit::Logical;
  double x = 0;
  double y = 0;
  bool operator==(const WindowPosition&) const = default;
};

enum class Theme { Light, Dark };

enum class TitleBarStyle { Visible, Transparent, Overlay };
inline constexpr std::array<std::string_view, 3> kTitleBarStyleNames = {"visible", "transparent",
                                                                        "overlay"};

// Background effects; the position of a name in kWindowEffectNames is the effect's code.
enum class WindowEffect : std::uint8_t {
  AppearanceBased,
  Light,
  Dark,
  MediumLight,
  UltraDark,
  Titlebar,
  Selection,
  Menu,
  Popover,
  Sidebar,
  HeaderView,
  Sheet,
  WindowBackground,
  HudWindow,
  FullScreenUi,
  Tooltip,
  ContentBackground,
  UnderWindowBackground,
  UnderPageBackground,
  Mica,
  MicaDark,
  MicaLight,
  Tabbed,
  TabbedDark,
  TabbedLight,
  Blur,
  Acrylic,
};
inline constexpr std::array<std::string_view, 27> kWindowEffectNames = {
    "appearanceBased",
    "light",
    "dark",
    "mediumLight",
    "ultraDark",
    "titlebar",
    "selection",
    "menu",
    "popover",
    "sidebar",
    "headerView",
    "sheet",
    "windowBackground",
    "hudWindow",
    "fullScreenUI",
    "tooltip",
    "contentBackground",
    "underWindowBackground",
    "underPageBackground",
    "mica",
    "micaDark",
    "micaLight",
    "tabbed",
    "tabbedDark",
    "tabbedLight",
    "blur",
    "acrylic",
};
static_assert(kWindowEffectNames.size() == static_cast<std::size_t>(WindowEffect::Acrylic) + 1);

enum class WindowEffectState { FollowsWindowActiveState, Active, Inactive };
inline constexpr std::array<std::string_view, 3> kWindowEffectStateNames = {
    "followsWindowActiveState", "active", "inactive"};

struct WindowEffects {
  std::vector<WindowEffect> effects;
  std::optional<WindowEffectState> state;
  std::optional<double> radius;
  std::optional<Color> color;
  bool operator==(const WindowEffects&) const = default;
};

enum class BackgroundThrottling { Disabled, Suspend, Throttle };
inline constexpr std::array<std::string_view, 3> kBackgroundThrottlingNames = {
    "disabled", "suspend", "throttle"};

enum class ScrollBarStyle { Default, FluentOverlay };
inline constexpr std::array<std::string_view, 2> kScrollBarStyleNames = {"default",
                                                                         "fluentOverlay"};

// Identifies a web view's data store: 16 bytes.
using DataStoreIdentifier = std::array<std::uint8_t, 16>;

struct WindowAttributes {
  std::string label = "main";
  bool create = true;
  WindowUrl url;
  std::optional<std::string> user_agent;
  bool drag_drop_enabled = true;
  bool center = false;
  std::optional<double> x;
  std::optional<double> y;
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  std::optional<PreventOverflow> prevent_overflow;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title = "Corvane App";
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_bottom = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<std::string> window_classname;
  std::optional<Theme> theme;  // unset: follow the system
  TitleBarStyle title_bar_style = TitleBarStyle::Visible;
  std::optional<WindowPosition> traffic_light_position;
  bool hidden_title = false;
  bool accept_first_mouse = false;
  std::optional<std::string> tabbing_identifier;
  std::optional<std::string> additional_browser_args;
  bool shadow = true;
  std::optional<WindowEffects> window_effects;
  bool incognito = false;
  std::optional<std::string> parent;  // label of the owner window
  std::optional<std::string> proxy_url;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  std::optional<bool> devtools;
  std::optional<Color> background_color;
  std::optional<BackgroundThrottling> background_throttling;
  bool javascript_disabled = false;
  bool allow_link_preview = true;
  bool disable_input_accessory_view = false;
  std::optional<std::string> data_directory;
  std::optional<DataStoreIdentifier> data_store_identifier;
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::Default;

  bool operator==(const WindowAttributes&) const = default;
};

}  // namespace webhost
