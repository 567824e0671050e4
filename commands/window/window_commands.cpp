#include "commands/window/window_commands.h"

#include <array>
#include <optional>
#include <string>

#include "bridge/page_scripts.h"
#include "commands/image/icon_check.h"
#include "commands/image/image_argument.h"
#include "commands/values/geometry.h"
#include "commands/values/target.h"
#include "commands/window/window_creation.h"
#include "commands/window/window_values.h"
#include "webhost/json_decode.h"
#include "webhost/platform_profile.h"
#include "webhost/window_settings_reader.h"

namespace commands {

namespace {

using webhost::Window;
using webhost::WindowChange;
using webhost::WindowState;

// ---------------------------------------------------------------------------
// Argument records

constexpr auto kBool = &webhost::decode_bool;
constexpr auto kText = &webhost::decode_string;
constexpr const auto& kBoolArgs = kValueArgs<bool, kBool>;

struct PointArgs {
  std::optional<std::string> label;
  double x = 0;
  double y = 0;
};
constexpr std::array kPointArgs = {
    arg<&PointArgs::label>("label"),
    arg<&PointArgs::x>("x"),
    arg<&PointArgs::y>("y"),
};

struct CreateArgs {
  webhost::WindowAttributes options;
};
constexpr std::array kCreateArgs = {
    arg<&CreateArgs::options, &read_window_options>("options"),
};

// Icons are image arguments: a resource id of the caller's table or RGBA data.
using IconArgs = ValueArgs<webhost::RgbaImage>;
constexpr const auto& kIconArgs = kValueArgs<webhost::RgbaImage, &read_image_argument>;
using OverlayIconArgs = ValueArgs<std::optional<webhost::RgbaImage>>;
constexpr const auto& kOverlayIconArgs =
    kValueArgs<std::optional<webhost::RgbaImage>, &read_image_argument>;

// ---------------------------------------------------------------------------
// Queries

template <auto Read>
base::Result<base::Json> query(Call& call, const LabelArgs& args) {
  auto window = target_window(call, args.label);
  if (!window) return window.error();
  return Read(**window);
}

template <auto Member>
base::Json state_value(const Window& window) {
  return base::Json(window.state().*Member);
}

template <auto Member>
base::Json state_size(const Window& window) {
  return size_json(window.state().*Member);
}

template <auto Member>
base::Json state_position(const Window& window) {
  return position_json(window.state().*Member);
}

base::Json theme_name(const Window& window) {
  return window.state().theme == webhost::Theme::Dark ? "dark" : "light";
}

base::Json optional_monitor(const std::optional<webhost::Monitor>& monitor) {
  return monitor ? monitor_json(*monitor) : base::Json();
}

base::Json current_monitor(const Window& window) {
  return optional_monitor(window.current_monitor());
}

base::Json primary_monitor(const Window& window) {
  return optional_monitor(window.primary_monitor());
}

base::Json available_monitors(const Window& window) {
  base::Json list = base::Json::array();
  for (const auto& monitor : window.monitors()) list.push_back(monitor_json(monitor));
  return list;
}

base::Json cursor_position(const Window& window) {
  const auto point = window.cursor_position();
  return {{"x", point.x}, {"y", point.y}};
}

bool contains(const webhost::Monitor& monitor, double x, double y) {
  return x >= monitor.position.x && y >= monitor.position.y &&
         x < monitor.position.x + static_cast<double>(monitor.size.width) &&
         y < monitor.position.y + static_cast<double>(monitor.size.height);
}

base::Result<base::Json> monitor_from_point(Call& call, const PointArgs& args) {
  auto window = target_window(call, args.label);
  if (!window) return window.error();
  for (const auto& monitor : (*window)->monitors()) {
    if (contains(monitor, args.x, args.y)) return monitor_json(monitor);
  }
  return base::Json();
}

base::Result<base::Json> get_all_windows(Call& call, const NoArgs&) {
  return base::Json(call.services().windows.window_labels());
}

// ---------------------------------------------------------------------------
// Setters: each turns its value into a change record, with the window's state at hand for
// the scale factor.

template <class Value, auto Build>
base::Status set(Call& call, const ValueArgs<Value>& args) {
  auto window = target_window(call, args.label);
  if (!window) return window.error();
  return (*window)->apply(Build(args.value, (*window)->state()));
}

// The change that sets `Member` to the value as it was read.
template <auto Member, class Value>
WindowChange set_member(const Value& value, const WindowState&) {
  WindowChange change;
  // emplace: an empty Value must set the member to "none", not leave it unset.
  (change.*Member).emplace(value);
  return change;
}

template <auto Member>
constexpr CommandDef flag_setter(std::string_view name) {
  return command<set<bool, &set_member<Member, bool>>, kBoolArgs>(name);
}

template <auto Member, class Value, auto Reader>
constexpr CommandDef value_setter(std::string_view name) {
  return command<set<Value, &set_member<Member, Value>>, kValueArgs<Value, Reader>>(name);
}

std::optional<webhost::PhysicalSize> physical(const std::optional<SizeValue>& size, double scale) {
  if (!size) return std::nullopt;
  return physical(*size, scale);
}

// A change that sets `Member` to the value in the target window's physical pixels.
template <auto Member, class Value>
WindowChange set_physical(const Value& value, const WindowState& state) {
  WindowChange change;
  change.*Member = physical(value, state.scale_factor);
  return change;
}

// The setter of a size, position or limits value read by `Reader`.
template <auto Member, class Value, auto Reader>
constexpr CommandDef geometry_setter(std::string_view name) {
  return command<set<Value, &set_physical<Member, Value>>, kValueArgs<Value, Reader>>(name);
}

WindowChange set_attention(const std::optional<webhost::AttentionType>& type, const WindowState&) {
  WindowChange change;
  change.attention = type;
  return change;
}

WindowChange set_resize_drag(const webhost::ResizeDirection& direction, const WindowState&) {
  WindowChange change;
  change.start_resize_drag = direction;
  return change;
}

// ---------------------------------------------------------------------------
// Actions on one window

// Applies the change `Build` makes from the window's state; nothing when it makes none.
template <auto Build>
base::Status act(Call& call, const LabelArgs& args) {
  auto window = target_window(call, args.label);
  if (!window) return window.error();
  const std::optional<WindowChange> change = Build((*window)->state());
  if (!change) return {};
  return (*window)->apply(*change);
}

template <auto Member, bool Value>
std::optional<WindowChange> turn(const WindowState&) {
  WindowChange change;
  change.*Member = Value;
  return change;
}

std::optional<WindowChange> toggle_maximize(const WindowState& state) {
  WindowChange change;
  change.maximized = !state.maximized;
  return change;
}

// The drag region's double click: only a resizable window changes.
std::optional<WindowChange> internal_toggle_maximize(const WindowState& state) {
  if (!state.resizable) return std::nullopt;
  return toggle_maximize(state);
}

std::optional<WindowChange> center(const WindowState&) {
  WindowChange change;
  change.center = true;
  return change;
}

std::optional<WindowChange> start_dragging(const WindowState&) {
  WindowChange change;
  change.start_drag = true;
  return change;
}

// close and destroy end the window after the call is answered: the caller may live in it.
template <void (Window::*End)()>
base::Status end_window(Call& call, const LabelArgs& args) {
  auto window = target_window(call, args.label);
  if (!window) return window.error();
  auto& registry = call.services().windows;
  call.services().host.later([&registry, label = (*window)->label()] {
    if (Window* found = registry.find_window(label)) (found->*End)();
  });
  return {};
}

base::Status set_icon(Call& call, const IconArgs& args) {
  auto window = target_window(call, args.label);
  if (!window) return window.error();
  if (auto usable = check_icon(args.value); !usable) return usable;
  WindowChange change;
  change.icon = args.value;
  return (*window)->apply(change);
}

// null removes the overlay icon.
base::Status set_overlay_icon(Call& call, const OverlayIconArgs& args) {
  auto window = target_window(call, args.label);
  if (!window) return window.error();
  if (args.value) {
    if (auto usable = check_icon(*args.value); !usable) return usable;
  }
  WindowChange change;
  change.overlay_icon.emplace(args.value);
  return (*window)->apply(change);
}

base::Status create(Call& call, const CreateArgs& args) {
  if (auto valid = check_new_window_label(call.services().windows, args.options.label); !valid) {
    return valid;
  }
  return call.services().host.open_window(args.options, false);
}

// ---------------------------------------------------------------------------
// The table

using S = WindowState;
using C = WindowChange;

template <class T>
using Opt = std::optional<T>;

constexpr CommandDef kCommands[] = {
    // Queries, in the order of the default permission set.
    command<get_all_windows>("get_all_windows", InDefaultSet::Yes),
    command<query<&state_value<&S::scale_factor>>, kLabelArgs>("scale_factor", InDefaultSet::Yes),
    command<query<&state_position<&S::inner_position>>, kLabelArgs>("inner_position",
                                                                    InDefaultSet::Yes),
    command<query<&state_position<&S::outer_position>>, kLabelArgs>("outer_position",
                                                                    InDefaultSet::Yes),
    command<query<&state_size<&S::inner_size>>, kLabelArgs>("inner_size", InDefaultSet::Yes),
    command<query<&state_size<&S::outer_size>>, kLabelArgs>("outer_size", InDefaultSet::Yes),
    command<query<&state_value<&S::fullscreen>>, kLabelArgs>("is_fullscreen", InDefaultSet::Yes),
    command<query<&state_value<&S::minimized>>, kLabelArgs>("is_minimized", InDefaultSet::Yes),
    command<query<&state_value<&S::maximized>>, kLabelArgs>("is_maximized", InDefaultSet::Yes),
    command<query<&state_value<&S::focused>>, kLabelArgs>("is_focused", InDefaultSet::Yes),
    command<query<&state_value<&S::decorated>>, kLabelArgs>("is_decorated", InDefaultSet::Yes),
    command<query<&state_value<&S::resizable>>, kLabelArgs>("is_resizable", InDefaultSet::Yes),
    command<query<&state_value<&S::maximizable>>, kLabelArgs>("is_maximizable", InDefaultSet::Yes),
    command<query<&state_value<&S::minimizable>>, kLabelArgs>("is_minimizable", InDefaultSet::Yes),
    command<query<&state_value<&S::closable>>, kLabelArgs>("is_closable", InDefaultSet::Yes),
    command<query<&state_value<&S::visible>>, kLabelArgs>("is_visible", InDefaultSet::Yes),
    command<query<&state_value<&S::enabled>>, kLabelArgs>("is_enabled", InDefaultSet::Yes),
    command<query<&state_value<&S::title>>, kLabelArgs>("title", InDefaultSet::Yes),
    command<query<&current_monitor>, kLabelArgs>("current_monitor", InDefaultSet::Yes),
    command<query<&primary_monitor>, kLabelArgs>("primary_monitor", InDefaultSet::Yes),
    command<monitor_from_point, kPointArgs>("monitor_from_point", InDefaultSet::Yes),
    command<query<&available_monitors>, kLabelArgs>("available_monitors", InDefaultSet::Yes),
    command<query<&cursor_position>, kLabelArgs>("cursor_position", InDefaultSet::Yes),
    command<query<&theme_name>, kLabelArgs>("theme", InDefaultSet::Yes),
    command<query<&state_value<&S::always_on_top>>, kLabelArgs>("is_always_on_top",
                                                                InDefaultSet::Yes),
    // Setters of a flag.
    flag_setter<&C::resizable>("set_resizable"),
    flag_setter<&C::maximizable>("set_maximizable"),
    flag_setter<&C::minimizable>("set_minimizable"),
    flag_setter<&C::closable>("set_closable"),
    flag_setter<&C::enabled>("set_enabled"),
    flag_setter<&C::decorated>("set_decorations"),
    flag_setter<&C::shadow>("set_shadow"),
    flag_setter<&C::always_on_top>("set_always_on_top"),
    flag_setter<&C::always_on_bottom>("set_always_on_bottom"),
    flag_setter<&C::content_protected>("set_content_protected"),
    flag_setter<&C::fullscreen>("set_fullscreen"),
    flag_setter<&C::fullscreen>("set_simple_fullscreen"),
    flag_setter<&C::focusable>("set_focusable"),
    flag_setter<&C::skip_taskbar>("set_skip_taskbar"),
    flag_setter<&C::cursor_grab>("set_cursor_grab"),
    flag_setter<&C::cursor_visible>("set_cursor_visible"),
    flag_setter<&C::ignore_cursor_events>("set_ignore_cursor_events"),
    flag_setter<&C::visible_on_all_workspaces>("set_visible_on_all_workspaces"),
    // Setters of a value.
    value_setter<&C::title, std::string, kText>("set_title"),
    geometry_setter<&C::inner_size, SizeValue, &read_size_value>("set_size"),
    geometry_setter<&C::min_inner_size, Opt<SizeValue>, &read_size_value>("set_min_size"),
    geometry_setter<&C::max_inner_size, Opt<SizeValue>, &read_size_value>("set_max_size"),
    geometry_setter<&C::constraints, SizeLimitsValue, &read_size_limits>("set_size_constraints"),
    geometry_setter<&C::outer_position, PositionValue, &read_position_value>("set_position"),
    geometry_setter<&C::cursor_position, PositionValue, &read_position_value>(
        "set_cursor_position"),
    value_setter<&C::cursor_icon, webhost::CursorIcon, &read_cursor_icon>("set_cursor_icon"),
    command<set_icon, kIconArgs>("set_icon"),
    command<set_overlay_icon, kOverlayIconArgs>("set_overlay_icon"),
    value_setter<&C::effects, Opt<webhost::WindowEffects>, &webhost::read_window_effects>(
        "set_effects"),
    value_setter<&C::progress, webhost::ProgressState, &read_progress_state>("set_progress_bar"),
    value_setter<&C::badge_count, Opt<std::int64_t>, &bridge::ArgReader<std::int64_t>::read>(
        "set_badge_count"),
    value_setter<&C::title_bar_style, webhost::TitleBarStyle, &webhost::read_title_bar_style>(
        "set_title_bar_style"),
    command<set<Opt<webhost::Theme>, &set_member<&C::theme, Opt<webhost::Theme>>>,
            kValueArgs<Opt<webhost::Theme>, &webhost::read_theme_name>>("set_theme"),
    value_setter<&C::background_color, Opt<webhost::Color>, &webhost::read_color>(
        "set_background_color"),
    // Actions.
    command<act<&center>, kLabelArgs>("center"),
    command<act<&turn<&C::maximized, true>>, kLabelArgs>("maximize"),
    command<act<&turn<&C::maximized, false>>, kLabelArgs>("unmaximize"),
    command<act<&toggle_maximize>, kLabelArgs>("toggle_maximize"),
    command<act<&internal_toggle_maximize>, kLabelArgs>("internal_toggle_maximize",
                                                        InDefaultSet::Yes),
    command<act<&turn<&C::minimized, true>>, kLabelArgs>("minimize"),
    command<act<&turn<&C::minimized, false>>, kLabelArgs>("unminimize"),
    command<act<&turn<&C::visible, true>>, kLabelArgs>("show"),
    command<act<&turn<&C::visible, false>>, kLabelArgs>("hide"),
    command<act<&turn<&C::focus, true>>, kLabelArgs>("set_focus"),
    command<end_window<&Window::request_close>, kLabelArgs>("close"),
    command<end_window<&Window::destroy>, kLabelArgs>("destroy"),
    command<act<&start_dragging>, kLabelArgs>("start_dragging"),
    command<set<webhost::ResizeDirection, &set_resize_drag>,
            kValueArgs<webhost::ResizeDirection, &read_resize_direction>>("start_resize_dragging"),
    command<set<Opt<webhost::AttentionType>, &set_attention>,
            kValueArgs<Opt<webhost::AttentionType>, &read_attention_request>>(
        "request_user_attention"),
    command<create, kCreateArgs>("create"),
};

constexpr NotCommand kNotCommands[] = {{"set_badge_label"}};

std::string drag_region_script() {
  return bridge::drag_region_script(webhost::host_profile());
}

}  // namespace

const Family& window_family() {
  static const Family family{"window", "core:window", kCommands, &drag_region_script, kNotCommands};
  return family;
}

}  // namespace commands
