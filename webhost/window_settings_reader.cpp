/*
 * Turns a window settings object, given as JSON text or already parsed, into WindowAttributes, or
 * into the first error met. The table kFields ties each key's spellings to a function that decodes
 * the value and stores it in one member. read_members walks the object in written order, looks
 * each key up in that table, refuses unknown and repeated keys, and then lets the row's function
 * fill the record. Keys left out keep the record's initialisers. Small decoders taken as template
 * arguments are nested to make the readers for optional, enumerated and compound values.
 */
#include "webhost/window_settings_reader.h"

#include <algorithm>
#include <bitset>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/url.h"
#include "webhost/json_decode.h"

namespace webhost {

namespace {

// These texts say what a reader expected; they go into the error when a value has the wrong type,
// length or content.
constexpr std::string_view kExpectSettings = "struct WindowConfig";
constexpr std::string_view kExpectUrl = "a URL string";
constexpr std::string_view kExpectAbsoluteUrl = "an absolute URL";
constexpr std::string_view kExpectOverflow =
    "a boolean or a margin object with `width` and `height`";
constexpr std::string_view kExpectEffects = "a window effects object";
constexpr std::string_view kExpectEffectList = "a sequence of effect names";
constexpr std::string_view kExpectDataStoreId = "an array of 16 bytes";

// ---------------------------------------------------------------------------
// Value readers

// The type a decoder yields.
template <auto Decode>
using Decoded = std::remove_cvref_t<decltype(*Decode(std::declval<const base::Json&>()))>;

// Null means unset; anything else is read with `Decode`.
template <auto Decode>
base::Result<std::optional<Decoded<Decode>>> decode_optional(const base::Json& value) {
  using Value = std::optional<Decoded<Decode>>;
  // Null never reaches Decode. The result is an empty optional, the same as leaving the key out,
  // since the record's optional members start unset.
  if (value.is_null()) return Value();
  auto decoded = Decode(value);
  if (!decoded) return decoded.error();
  return Value(std::move(decoded).value());
}

// The name table is a template argument, so each table gets a function of its own that takes only
// the value, the shape that Decoded, assign and kOptional call.
template <class Enum, const auto& Names>
base::Result<Enum> decode_enum(const base::Json& value) {
  return decode_name<Enum>(value, Names);
}

// Short names for the decoders the key table and the nested readers use.
constexpr auto kBool = &decode_bool;
constexpr auto kText = &decode_string;
constexpr auto kNumber = &decode_f64;
// The result is again a function pointer known at compile time, so decoders nest:
// kOptional<kEnum<E, Names>> first handles null and then looks the name up.
template <auto Decode>
constexpr auto kOptional = &decode_optional<Decode>;
template <class Enum, const auto& Names>
constexpr auto kEnum = &decode_enum<Enum, Names>;

// Reads the member `key` of `object` into `target`, if it is there.
template <auto Decode, class Target>
base::Status read_member(const base::Json& object, std::string_view key, Target& target) {
  auto member = object.find(key);
  // A missing key is no error here, and the target keeps what it held. A member that must be
  // present has to be checked by the caller, as read_window_effects does for its list.
  if (member == object.end()) return {};
  auto decoded = Decode(*member);
  if (!decoded) return decoded.error();
  target = std::move(decoded).value();
  return {};
}

// The scheme of the text read as an absolute URL, or nothing when it is no URL.
std::optional<std::string> url_scheme(std::string_view text) {
  auto url = base::parse_url(text);
  if (!url) return std::nullopt;
  return url->scheme();
}

// Only a value that is not a string is refused. Classification itself cannot fail, because text
// that is no absolute URL counts as a page path.
base::Result<WindowUrl> decode_window_url(const base::Json& value) {
  if (!value.is_string()) return invalid_type(value, kExpectUrl);
  return classify_window_url(value.get_ref<const std::string&>());
}

base::Result<std::string> decode_absolute_url(const base::Json& value) {
  if (!value.is_string()) return invalid_type(value, kExpectUrl);
  const auto& text = value.get_ref<const std::string&>();
  // The scheme is not restricted, only required to parse. The text is returned as it was written,
  // not in the parser's form.
  if (!url_scheme(text)) return invalid_value(value, kExpectAbsoluteUrl);
  return text;
}

}  // namespace

base::Result<Theme> read_theme_name(const base::Json& value) {
  auto text = decode_string(value);
  if (!text) return text.error();
  // A word other than "dark" is not an error: "DARK" gives Dark, while "light" and "sepia" both
  // give Light.
  return base::ascii::lowercase(*text) == "dark" ? Theme::Dark : Theme::Light;
}

base::Result<std::optional<Theme>> read_theme(const base::Json& value) {
  // Handles null itself, so the table's row for the theme needs no kOptional around it.
  if (value.is_null()) return std::optional<Theme>();
  auto theme = read_theme_name(value);
  if (!theme) return theme.error();
  return std::optional(*theme);
}

// Any text: a style name in any letter case, every other word the visible style.
base::Result<TitleBarStyle> read_title_bar_style(const base::Json& value) {
  auto text = decode_string(value);
  if (!text) return text.error();
  // Only the input is lowered, so the entries of kTitleBarStyleNames must stay in lower case to be
  // found.
  const std::string lowered = base::ascii::lowercase(*text);
  const auto& names = kTitleBarStyleNames;
  const auto found = std::find(names.begin(), names.end(), lowered);
  if (found == names.end()) return TitleBarStyle::Visible;
  // The position is the enum value: "Overlay" is lowered to "overlay", found at 2, and becomes
  // TitleBarStyle::Overlay. Names and enumerators must keep the same order.
  return static_cast<TitleBarStyle>(found - names.begin());
}

namespace {

// Two numbers given as {"<first>": a, "<second>": b} or as [a, b].
template <auto Decode>
base::Result<std::array<Decoded<Decode>, 2>> decode_pair(const base::Json& value,
                                                         std::array<std::string_view, 2> keys) {
  // For the keys width and height this reads: an object with `width` and `height` or an array
  // [width, height].
  const std::string expected = "an object with `" + std::string(keys[0]) + "` and `" +
                               std::string(keys[1]) + "` or an array [" + std::string(keys[0]) +
                               ", " + std::string(keys[1]) + "]";
  // An array of the wrong size is reported by its length; a value that is neither array nor object
  // is reported by its type. Objects of any size go on, and their other keys are ignored.
  if (value.is_array() && value.size() != 2) return invalid_length(value.size(), expected);
  if (!value.is_array() && !value.is_object()) return invalid_type(value, expected);
  std::array<Decoded<Decode>, 2> pair{};
  for (std::size_t i = 0; i < 2; ++i) {
    // An array's members are taken by position, an object's by name. The array is known to hold
    // two, so only an object can run into the missing field below. An object's first key is
    // decoded first, however the text orders them.
    auto member =
        value.is_array() ? value.begin() + static_cast<std::ptrdiff_t>(i) : value.find(keys[i]);
    if (member == value.end()) return missing_field(keys[i]);
    auto decoded = Decode(*member);
    if (!decoded) return decoded.error();
    pair[i] = *decoded;
  }
  return pair;
}

base::Result<PreventOverflow> decode_prevent_overflow(const base::Json& value) {
  // An explicit false gives a value with enabled unset to false, which differs from null: that
  // leaves the whole optional empty.
  if (value.is_boolean()) return PreventOverflow{value.get<bool>(), std::nullopt};
  // Checked before decode_pair, whose own message would not mention that a boolean is accepted
  // too.
  if (!value.is_object() && !value.is_array()) {
    return invalid_type(value, kExpectOverflow);
  }
  auto margin = decode_pair<&decode_u32>(value, {"width", "height"});
  if (!margin) return margin.error();
  // Giving a margin switches the feature on: {"width": 10, "height": 20} and [10, 20] both give
  // enabled with a margin of 10 by 20.
  return PreventOverflow{true, OverflowMargin{(*margin)[0], (*margin)[1]}};
}

template <auto Decode>
base::Result<WindowPosition> decode_position_in(const base::Json& value,
                                                WindowPosition::Unit unit) {
  auto xy = decode_pair<Decode>(value, {"x", "y"});
  if (!xy) return xy.error();
  // Logical positions are decoded as doubles and physical ones as 32-bit integers; a double holds
  // each of those integers exactly, so one record serves both.
  return WindowPosition{unit, static_cast<double>((*xy)[0]), static_cast<double>((*xy)[1])};
}

// {"x", "y"} in logical pixels, or wrapped as {"Logical": {…}} or {"Physical": {…}}.
base::Result<WindowPosition> decode_position(const base::Json& value) {
  using Unit = WindowPosition::Unit;
  // Only an object's sole member can be a wrapper. {"Physical": {"x": 5, "y": 7}} is read as
  // physical pixels, while {"x": 5} matches neither name, falls through to the plain form and is
  // refused there for its missing `y`.
  if (value.is_object() && value.size() == 1) {
    if (auto inner = value.find("Logical"); inner != value.end()) {
      return decode_position_in<&decode_f64>(*inner, Unit::Logical);
    }
    if (auto inner = value.find("Physical"); inner != value.end()) {
      return decode_position_in<&decode_i32>(*inner, Unit::Physical);
    }
  }
  return decode_position_in<&decode_f64>(value, Unit::Logical);
}

base::Result<std::vector<WindowEffect>> decode_effect_list(const base::Json& value) {
  if (!value.is_array()) return invalid_type(value, kExpectEffectList);
  std::vector<WindowEffect> effects;
  // Order and repeated names are kept, and an empty array gives an empty list. One name that
  // cannot be decoded refuses the whole list.
  for (const auto& name : value) {
    auto effect = decode_name<WindowEffect>(name, kWindowEffectNames);
    if (!effect) return effect.error();
    effects.push_back(*effect);
  }
  return effects;
}

}  // namespace

base::Result<WindowEffects> read_window_effects(const base::Json& value) {
  if (!value.is_object()) return invalid_type(value, kExpectEffects);
  // The list is the one required member. The state, radius and color may be missing or null, and a
  // key other than these four is ignored, unlike at the top level of the settings.
  auto list = value.find("effects");
  if (list == value.end()) return missing_field("effects");
  auto effects = decode_effect_list(*list);
  if (!effects) return effects.error();
  WindowEffects out{std::move(effects).value(), {}, {}, {}};
  using State = WindowEffectState;
  if (auto read =
          read_member<kOptional<kEnum<State, kWindowEffectStateNames>>>(value, "state", out.state);
      !read) {
    return read.error();
  }
  if (auto read = read_member<kOptional<kNumber>>(value, "radius", out.radius); !read) {
    return read.error();
  }
  if (auto read = read_member<kOptional<&read_color>>(value, "color", out.color); !read) {
    return read.error();
  }
  return out;
}

namespace {

base::Result<DataStoreIdentifier> decode_data_store_identifier(const base::Json& value) {
  if (!value.is_array()) return invalid_type(value, kExpectDataStoreId);
  DataStoreIdentifier id{};
  // The exact length is settled before the loop, so value[i] stays within the array for each of
  // the 16 positions.
  if (value.size() != id.size()) return invalid_length(value.size(), kExpectDataStoreId);
  for (std::size_t i = 0; i < id.size(); ++i) {
    auto byte = decode_u8(value[i]);
    if (!byte) return byte.error();
    id[i] = *byte;
  }
  return id;
}

// ---------------------------------------------------------------------------
// The key table

// Reads a value with `Decode` into the record's member `Slot`.
template <auto Slot, auto Decode>
base::Status assign(const base::Json& value, WindowAttributes& out) {
  // Decoded into a local first, so a refused value leaves the member untouched. Each pair of Slot
  // and Decode makes a separate function, but all share one signature, which lets the table hold
  // them as plain pointers.
  auto decoded = Decode(value);
  if (!decoded) return decoded.error();
  out.*Slot = std::move(decoded).value();
  return {};
}

// Spellings not given stay empty views, which spellings_of takes as the end of the list, so a real
// spelling must not be empty. The first one is the name used when a repeated key is reported.
template <auto Slot, auto Decode>
constexpr WindowSettingsField field(std::string_view name, std::string_view other = {},
                                    std::string_view third = {}) {
  return {{name, other, third}, &assign<Slot, Decode>};
}

using W = WindowAttributes;

// A key without a row here is refused as unknown, so a new setting needs its row as well as its
// member. The row's position identifies the setting while reading, and the order of rows is the
// order of the accepted keys in the error. No spelling may stand in two rows, as the first match
// would win. Rows without kOptional pass null straight to their decoder.
constexpr std::array kFields = {
    field<&W::label, kText>("label"),
    field<&W::create, kBool>("create"),
    field<&W::url, &decode_window_url>("url"),
    field<&W::user_agent, kOptional<kText>>("userAgent", "user-agent"),
    field<&W::drag_drop_enabled, kBool>("dragDropEnabled", "drag-drop-enabled"),
    field<&W::center, kBool>("center"),
    field<&W::x, kOptional<kNumber>>("x"),
    field<&W::y, kOptional<kNumber>>("y"),
    field<&W::width, kNumber>("width"),
    field<&W::height, kNumber>("height"),
    field<&W::min_width, kOptional<kNumber>>("minWidth", "min-width"),
    field<&W::min_height, kOptional<kNumber>>("minHeight", "min-height"),
    field<&W::max_width, kOptional<kNumber>>("maxWidth", "max-width"),
    field<&W::max_height, kOptional<kNumber>>("maxHeight", "max-height"),
    field<&W::prevent_overflow, kOptional<&decode_prevent_overflow>>("preventOverflow",
                                                                     "prevent-overflow"),
    field<&W::resizable, kBool>("resizable"),
    field<&W::maximizable, kBool>("maximizable"),
    field<&W::minimizable, kBool>("minimizable"),
    field<&W::closable, kBool>("closable"),
    field<&W::title, kText>("title"),
    field<&W::fullscreen, kBool>("fullscreen"),
    field<&W::focus, kBool>("focus"),
    field<&W::focusable, kBool>("focusable"),
    field<&W::transparent, kBool>("transparent"),
    field<&W::maximized, kBool>("maximized"),
    field<&W::visible, kBool>("visible"),
    field<&W::decorations, kBool>("decorations"),
    field<&W::always_on_bottom, kBool>("alwaysOnBottom", "always-on-bottom"),
    field<&W::always_on_top, kBool>("alwaysOnTop", "always-on-top"),
    field<&W::visible_on_all_workspaces, kBool>("visibleOnAllWorkspaces",
                                                "visible-on-all-workspaces"),
    field<&W::content_protected, kBool>("contentProtected", "content-protected"),
    field<&W::skip_taskbar, kBool>("skipTaskbar", "skip-taskbar"),
    field<&W::window_classname, kOptional<kText>>("windowClassname"),
    field<&W::theme, &read_theme>("theme"),
    field<&W::title_bar_style, &read_title_bar_style>("titleBarStyle", "title-bar-style"),
    field<&W::traffic_light_position, kOptional<&decode_position>>("trafficLightPosition",
                                                                   "traffic-light-position"),
    field<&W::hidden_title, kBool>("hiddenTitle", "hidden-title"),
    field<&W::accept_first_mouse, kBool>("acceptFirstMouse", "accept-first-mouse"),
    field<&W::tabbing_identifier, kOptional<kText>>("tabbingIdentifier", "tabbing-identifier"),
    field<&W::additional_browser_args, kOptional<kText>>("additionalBrowserArgs",
                                                         "additional-browser-args"),
    field<&W::shadow, kBool>("shadow"),
    field<&W::window_effects, kOptional<&read_window_effects>>("windowEffects", "window-effects"),
    field<&W::incognito, kBool>("incognito"),
    field<&W::parent, kOptional<kText>>("parent"),
    field<&W::proxy_url, kOptional<&decode_absolute_url>>("proxyUrl", "proxy-url"),
    field<&W::zoom_hotkeys_enabled, kBool>("zoomHotkeysEnabled", "zoom-hotkeys-enabled"),
    field<&W::browser_extensions_enabled, kBool>("browserExtensionsEnabled",
                                                 "browser-extensions-enabled"),
    field<&W::use_https_scheme, kBool>("useHttpsScheme", "use-https-scheme"),
    field<&W::devtools, kOptional<kBool>>("devtools"),
    field<&W::background_color, kOptional<&read_color>>("backgroundColor", "background-color"),
    field<&W::background_throttling,
          kOptional<kEnum<BackgroundThrottling, kBackgroundThrottlingNames>>>(
        "backgroundThrottling", "background-throttling"),
    field<&W::javascript_disabled, kBool>("javascriptDisabled", "javascript-disabled"),
    field<&W::allow_link_preview, kBool>("allowLinkPreview", "allow-link-preview"),
    field<&W::disable_input_accessory_view, kBool>("disableInputAccessoryView",
                                                   "disable-input-accessory-view",
                                                   "disable_input_accessory_view"),
    field<&W::data_directory, kOptional<kText>>("dataDirectory", "data-directory"),
    field<&W::data_store_identifier, kOptional<&decode_data_store_identifier>>(
        "dataStoreIdentifier", "data-store-identifier"),
    field<&W::scroll_bar_style, kEnum<ScrollBarStyle, kScrollBarStyleNames>>("scrollBarStyle",
                                                                             "scroll-bar-style"),
};

std::span<const std::string_view> spellings_of(const WindowSettingsField& field) {
  // With three spellings no empty view is found and the whole array is returned; "url" alone gives
  // a span of one. The span points into the field, which must outlive it.
  const auto end = std::find(field.spellings.begin(), field.spellings.end(), std::string_view());
  return {field.spellings.begin(), end};
}

// "`label`, `create`, `url`, `userAgent`, `user-agent`, …": every spelling in table order.
const std::string& accepted_keys() {
  // Built once, at the first call, and kept for the rest of the program, so the returned reference
  // stays valid.
  static const std::string list = [] {
    std::vector<std::string_view> names;
    for (const auto& field : kFields) {
      for (std::string_view name : spellings_of(field)) names.push_back(name);
    }
    return backtick_list(names);
  }();
  return list;
}

std::optional<std::size_t> field_index(std::string_view key) {
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    const auto names = spellings_of(kFields[i]);
    // Spellings match exactly, letter case included. All spellings of a row give the same index:
    // "minWidth" and "min-width" both give 10, which is how a setting written in two ways is
    // recognised as repeated.
    if (std::find(names.begin(), names.end(), key) != names.end()) return i;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Reading the members of the settings object

// The first key that an object inside `value` writes twice, in the order written: each
// key is checked before the value that follows it.
std::optional<std::string_view> first_repeated_key(const base::Json& value) {
  if (value.is_array()) {
    for (const auto& item : value) {
      if (auto repeated = first_repeated_key(item)) return repeated;
    }
  }
  if (!value.is_object()) return std::nullopt;
  // Each object has its own set, so {"a": {"a": 1}} repeats nothing. The set and the returned view
  // refer to keys inside `value`, which must stay alive and unchanged while they are used.
  std::unordered_set<std::string_view> seen;
  for (auto member = value.begin(); member != value.end(); ++member) {
    if (!seen.insert(member.key()).second) return std::string_view(member.key());
    // Descending before the next key keeps the written order: in {"x": 1, "y": {"z": 1, "z": 2},
    // "x": 3} the answer is "z", not "x".
    if (auto repeated = first_repeated_key(member.value())) return repeated;
  }
  return std::nullopt;
}

// Reads the members in the order written, repeats included when the text was parsed
// keeping them, so the first fault in the text is the one reported.
base::Result<WindowAttributes> read_members(const base::Json& object) {
  WindowAttributes out;
  std::bitset<kFields.size()> seen;
  for (auto member = object.begin(); member != object.end(); ++member) {
    const auto index = field_index(member.key());
    if (!index) return unknown_field(member.key(), accepted_keys());
    // Compared by row, not by text, and reported under the first spelling: "user-agent" written
    // twice is reported as `userAgent`.
    if (seen.test(*index)) return duplicate_field(kFields[*index].spellings[0]);
    seen.set(*index);
    // Must come before the value is read: the nested readers look members up by name and would not
    // notice that a key is there twice.
    if (auto repeated = first_repeated_key(member.value())) return duplicate_field(*repeated);
    if (auto read = kFields[*index].read(member.value(), out); !read) return read.error();
  }
  return out;
}

}  // namespace

std::span<const WindowSettingsField> window_settings_fields() {
  return kFields;
}

base::Result<WindowAttributes> read_window_settings(std::string_view json_text) {
  // Every member is kept, repeats included, for read_members to refuse in order.
  auto parsed = base::parse_json(json_text, {.duplicate_keys = base::DuplicateKeys::KeepAll});
  if (!parsed) return parsed.error();
  return read_window_settings(*parsed);
}

base::Result<WindowAttributes> read_window_settings(const base::Json& object) {
  // An empty object is accepted and gives the record with its initialisers.
  if (!object.is_object()) return invalid_type(object, kExpectSettings);
  return read_members(object);
}

WindowUrl classify_window_url(std::string_view text) {
  using Kind = WindowUrl::Kind;
  // The order of the cases matters, since the scheme can be read only when there is one.
  // "index.html" has none and is an App path; the schemes http and https give External, and
  // another scheme gives CustomProtocol.
  const auto scheme = url_scheme(text);
  const Kind kind = !scheme                                     ? Kind::App
                    : (*scheme == "http" || *scheme == "https") ? Kind::External
                                                                : Kind::CustomProtocol;
  // The text is kept as written, so the parse decides only the kind.
  return {kind, std::string(text)};
}

}  // namespace webhost
