/*
 * Answers the page's calls to the "app" plugin: facts from the configuration, the bundle type, the
 * default icon and the theme of the windows. A handler gets the call and the argument record its
 * table fills, and returns its answer; bundle_type alone returns nothing and answers through the
 * resolver. kCommands ties the page's command names to handlers and argument tables, and
 * app_family hands it out as part of one Family. What the handlers need comes from the call's
 * services.
 */
#include "commands/app/app_commands.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "commands/app/app_facts.h"
#include "commands/app/bundle_marker.h"
#include "commands/image/image_resource.h"
#include "commands/resources/resource_tables.h"
#include "webhost/json_decode.h"
#include "webhost/window_settings_reader.h"
#include "webhost/window_state.h"

namespace commands {

namespace {

constexpr std::size_t kDataStoreIdLength = 16;
constexpr std::string_view kExpectDataStoreId = "an array of 16 bytes";

// Takes exactly 16 bytes: a string or an object fails as the wrong type, an array that cannot be
// decoded with the decoder's own error, and 15 or 17 bytes as a wrong length.
base::Result<std::vector<std::uint8_t>> read_data_store_id(const base::Json& value) {
  if (!value.is_array()) return webhost::invalid_type(value, kExpectDataStoreId);
  auto bytes = webhost::decode_byte_array(value);
  if (!bytes) return bytes.error();
  if (bytes->size() != kDataStoreIdLength) {
    return webhost::invalid_length(bytes->size(), kExpectDataStoreId);
  }
  return bytes;
}

struct ThemeArgs {
  std::optional<webhost::Theme> theme;  // absent or null: follow the system
};
constexpr std::array kThemeArgs = {
    arg<&ThemeArgs::theme, webhost::read_theme_name>("theme"),
};

struct DockArgs {
  bool visible = false;
};
constexpr std::array kDockArgs = {
    arg<&DockArgs::visible>("visible"),
};

struct DataStoreArgs {
  std::vector<std::uint8_t> uuid;
};
constexpr std::array kDataStoreArgs = {
    arg<&DataStoreArgs::uuid, read_data_store_id>("uuid"),
};

base::Result<base::Json> name(Call& call, const NoArgs&) {
  return base::Json(call.services().app.name);
}

base::Result<base::Json> version(Call& call, const NoArgs&) {
  return base::Json(call.services().app.version);
}

base::Result<base::Json> framework_version(Call&, const NoArgs&) {
  return base::Json(std::string(kFrameworkVersion));
}

base::Result<base::Json> identifier(Call& call, const NoArgs&) {
  return base::Json(call.services().app.identifier);
}

// Reads the executable file, so it runs on the task pool.
void bundle_type(Call& call, const NoArgs&) {
  // The job holds its own resolver because it may run after the handler has returned and the Call,
  // which only refers to the invocation, is gone.
  call.services().pool.post(
      [resolver = call.resolver()]() mutable { resolver.resolve(own_bundle_type()); });
}

base::Result<base::Json> default_window_icon(Call& call, const NoArgs&) {
  const auto& icon = call.services().app.default_window_icon;
  // Checked before the table is looked up, so without an icon the answer is null even if the
  // caller's table cannot be found.
  if (!icon) return base::Json();
  auto table = caller_table(call);
  if (!table) return table.error();
  return base::Json((*table)->add(std::make_shared<ImageResource>(*icon)));
}

base::Status set_app_theme(Call& call, const ThemeArgs& args) {
  webhost::WindowChange change;
  change.theme = args.theme;
  const auto& windows = call.services().windows;
  base::Status first_failure;
  for (const auto& label : windows.window_labels()) {
    auto* window = windows.find_window(label);
    if (window == nullptr) continue;
    // first_failure tests true while nothing has failed, so just the first error is kept and the
    // loop goes on: if the second and third of three windows fail, the first keeps the new theme
    // and the second's error is the answer.
    if (auto applied = window->apply(change); !applied && first_failure) first_failure = applied;
  }
  return first_failure;
}

base::Status no_effect(Call&, const NoArgs&) {
  return {};
}

base::Status set_dock_visibility(Call&, const DockArgs&) {
  return {};
}

base::Result<base::Json> fetch_data_store_identifiers(Call&, const NoArgs&) {
  return base::Json::array();
}

base::Status remove_data_store(Call&, const DataStoreArgs&) {
  return {};
}

constexpr CommandDef kCommands[] = {
    command<version>("version", InDefaultSet::Yes),
    command<name>("name", InDefaultSet::Yes),
    command<framework_version>("corvane_version", InDefaultSet::Yes),
    command<identifier>("identifier", InDefaultSet::Yes),
    command<bundle_type>("bundle_type", InDefaultSet::Yes),
    command<default_window_icon>("default_window_icon"),
    command<set_app_theme, kThemeArgs>("set_app_theme"),
    command<no_effect>("app_show"),
    command<no_effect>("app_hide"),
    command<set_dock_visibility, kDockArgs>("set_dock_visibility"),
    command<fetch_data_store_identifiers>("fetch_data_store_identifiers"),
    command<remove_data_store, kDataStoreArgs>("remove_data_store"),
};

// Plugin listeners (the back button) exist on no desktop: the page library's calls get the
// command-not-found answer.
constexpr NotCommand kNotCommands[] = {
    {"register_listener", InDefaultSet::Yes},
    {"remove_listener", InDefaultSet::Yes},
};

}  // namespace

const Family& app_family() {
  // Made at the first call and kept until the program ends; the command function that make_plugin
  // builds holds a reference to it.
  static const Family family{"app", "core:app", kCommands, nullptr, kNotCommands};
  return family;
}

}  // namespace commands
