#include "commands/webview/webview_commands.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "commands/values/geometry.h"
#include "commands/values/target.h"
#include "commands/window/window_creation.h"
#include "webhost/color.h"
#include "webhost/json_decode.h"
#include "webhost/webview_failures.h"

namespace commands {

namespace {

using webhost::Webview;
using webhost::WebviewChange;
using F = webhost::WebviewFailure;

struct ReparentArgs {
  std::optional<std::string> label;
  std::string window;
};
constexpr std::array kReparentArgs = {
    arg<&ReparentArgs::label>("label"),
    arg<&ReparentArgs::window>("window"),
};

struct CreateWindowArgs {
  webhost::WindowAttributes options;
};
constexpr std::array kCreateWindowArgs = {
    arg<&CreateWindowArgs::options, &read_window_options>("options"),
};

struct CreateWebviewArgs {
  std::string window_label;
  webhost::WindowAttributes options;
};
constexpr std::array kCreateWebviewArgs = {
    arg<&CreateWebviewArgs::window_label>("windowLabel"),
    arg<&CreateWebviewArgs::options, &read_window_options>("options"),
};

// The scale factor of the window that holds the web view `label`.
double scale_of(const Call& call, const std::string& label) {
  webhost::Window* window = call.services().windows.window_holding(label);
  return window ? window->state().scale_factor : 1.0;
}

// ---------------------------------------------------------------------------
// Queries

base::Result<base::Json> get_all_webviews(Call& call, const NoArgs&) {
  const auto& windows = call.services().windows;
  base::Json list = base::Json::array();
  for (const auto& label : windows.webview_labels()) {
    list.push_back({{"label", label}, {"windowLabel", *windows.window_of(label)}});
  }
  return list;
}

template <auto Read>
base::Result<base::Json> query(Call& call, const LabelArgs& args) {
  auto webview = target_webview(call, args.label);
  if (!webview) return webview.error();
  return Read((*webview)->state());
}

base::Json position_of(const webhost::WebviewState& state) {
  return position_json(state.position);
}

base::Json size_of(const webhost::WebviewState& state) {
  return size_json(state.size);
}

// ---------------------------------------------------------------------------
// Changes: a change the web view refuses is not the page's failure. The command answers null
// and the refusal is written as the change's line.

base::Status hand_over(Webview& webview, const WebviewChange& change, F failure) {
  if (auto applied = webview.apply(change); !applied) {
    webhost::write_webview_failure(failure, applied.message());
  }
  return {};
}

template <class Value, auto Build, F Failure>
base::Status set(Call& call, const ValueArgs<Value>& args) {
  auto webview = target_webview(call, args.label);
  if (!webview) return webview.error();
  return hand_over(**webview, Build(args.value, scale_of(call, (*webview)->label())), Failure);
}

template <auto Member, class Value>
WebviewChange set_member(const Value& value, double) {
  WebviewChange change;
  (change.*Member).emplace(value);
  return change;
}

WebviewChange set_position(const PositionValue& position, double scale) {
  WebviewChange change;
  change.position = physical(position, scale);
  return change;
}

WebviewChange set_size(const SizeValue& size, double scale) {
  WebviewChange change;
  change.size = physical(size, scale);
  return change;
}

template <auto Make, F Failure>
base::Status act(Call& call, const LabelArgs& args) {
  auto webview = target_webview(call, args.label);
  if (!webview) return webview.error();
  return hand_over(**webview, Make(), Failure);
}

WebviewChange focus() {
  WebviewChange change;
  change.focus = true;
  return change;
}

template <bool Visible>
WebviewChange show() {
  WebviewChange change;
  change.visible = Visible;
  return change;
}

WebviewChange clear_browsing_data() {
  WebviewChange change;
  change.clear_browsing_data = true;
  return change;
}

base::Status print(Call& call, const LabelArgs& args) {
  auto webview = target_webview(call, args.label);
  if (!webview) return webview.error();
  (*webview)->evaluate_script("window.print()");
  return {};
}

// The web view leaves the table now, so later commands no longer find it; it closes once the
// call (perhaps its own) has been answered.
base::Status webview_close(Call& call, const LabelArgs& args) {
  auto webview = target_webview(call, args.label);
  if (!webview) return webview.error();
  auto& windows = call.services().windows;
  const std::string label = (*webview)->label();
  const std::string window_label = *windows.window_of(label);
  windows.remove_webview(label);
  call.services().host.later([&windows, label, window_label] {
    if (webhost::Window* window = windows.find_window(window_label)) window->close_webview(label);
  });
  return {};
}

base::Status reparent(Call& call, const ReparentArgs& args) {
  auto webview = target_webview(call, args.label);
  if (!webview) return webview.error();
  auto& windows = call.services().windows;
  webhost::Window* target = windows.find_window(args.window);
  if (target == nullptr) return base::fail(std::string(kWindowNotFound));
  const std::string label = (*webview)->label();
  if (windows.made_with_window(label)) return base::fail(std::string(kCannotReparent));
  if (auto moved = call.services().host.move_webview(label, args.window); !moved) {
    webhost::write_webview_failure(F::Reparent, moved.message());
  }
  return {};
}

base::Status create_webview_window(Call& call, const CreateWindowArgs& args) {
  if (auto free = check_new_webview_label(call.services().windows, args.options.label); !free) {
    return free;
  }
  return call.services().host.open_window(args.options, true);
}

// The options' position and size, logical pixels of the window's client area.
webhost::WebviewBounds bounds_of(const webhost::WindowAttributes& options, double scale) {
  const auto pixels = [scale](double logical) { return std::lround(logical * scale); };
  return {{static_cast<std::int32_t>(pixels(options.x.value_or(0))),
           static_cast<std::int32_t>(pixels(options.y.value_or(0)))},
          {static_cast<std::uint32_t>(std::max(0L, pixels(options.width))),
           static_cast<std::uint32_t>(std::max(0L, pixels(options.height)))}};
}

base::Status create_webview(Call& call, const CreateWebviewArgs& args) {
  auto& windows = call.services().windows;
  webhost::Window* window = windows.find_window(args.window_label);
  if (window == nullptr) return base::fail(std::string(kWindowNotFound));
  if (auto free = check_new_webview_label(windows, args.options.label); !free) return free;
  return call.services().host.open_webview(args.window_label, args.options,
                                           bounds_of(args.options, window->state().scale_factor));
}

// Refused before its arguments are read when the build does not enable it.
void run_create_webview(Call& call) {
  if (!call.services().host.child_webviews()) {
    return call.resolver().reject(std::string(kChildWebviewsDisabled));
  }
  command<create_webview, kCreateWebviewArgs>("create_webview").run(call);
}

using C = WebviewChange;
template <class T>
using Opt = std::optional<T>;

constexpr CommandDef kCommands[] = {
    command<get_all_webviews>("get_all_webviews", InDefaultSet::Yes),
    command<query<&position_of>, kLabelArgs>("webview_position", InDefaultSet::Yes),
    command<query<&size_of>, kLabelArgs>("webview_size", InDefaultSet::Yes),
    command<set<PositionValue, &set_position, F::Position>,
            kValueArgs<PositionValue, &read_position_value>>("set_webview_position"),
    command<set<SizeValue, &set_size, F::Size>, kValueArgs<SizeValue, &read_size_value>>(
        "set_webview_size"),
    command<set<bool, &set_member<&C::auto_resize, bool>, F::AutoResize>,
            kValueArgs<bool, &webhost::decode_bool>>("set_webview_auto_resize"),
    command<act<&focus, F::Focus>, kLabelArgs>("set_webview_focus"),
    command<set<double, &set_member<&C::zoom, double>, F::Zoom>,
            kValueArgs<double, &webhost::decode_f64>>("set_webview_zoom"),
    command<set<Opt<webhost::Color>, &set_member<&C::background_color, Opt<webhost::Color>>,
                F::BackgroundColor>,
            kValueArgs<Opt<webhost::Color>, &webhost::read_color>>("set_webview_background_color"),
    command<act<&show<true>, F::Visibility>, kLabelArgs>("webview_show"),
    command<act<&show<false>, F::Visibility>, kLabelArgs>("webview_hide"),
    command<webview_close, kLabelArgs>("webview_close"),
    command<reparent, kReparentArgs>("reparent"),
    command<act<&clear_browsing_data, F::ClearBrowsingData>, kLabelArgs>("clear_all_browsing_data"),
    command<print, kLabelArgs>("print"),
    command<create_webview_window, kCreateWindowArgs>("create_webview_window"),
    {"create_webview", &run_create_webview},
};

constexpr NotCommand kNotCommands[] = {{"internal_toggle_devtools", InDefaultSet::Yes}};

}  // namespace

const Family& webview_family() {
  static const Family family{"webview", "core:webview", kCommands, nullptr, kNotCommands};
  return family;
}

}  // namespace commands
