/*
 * Creates plugins from their specs, refusing a reserved name with an error. The comparison is
 * exact, so "core" is refused while "Core" is accepted.
 */
#include "bridge/plugin.h"

#include <algorithm>
#include <array>

namespace bridge {

namespace {
constexpr std::array<std::string_view, 2> kReservedNames = {"core", "corvane"};
}

bool is_reserved_plugin_name(std::string_view name) {
  return std::find(kReservedNames.begin(), kReservedNames.end(), name) != kReservedNames.end();
}

base::Result<std::unique_ptr<Plugin>> create_plugin(PluginSpec spec) {
  if (is_reserved_plugin_name(spec.name)) {
    return base::fail("plugin name `" + spec.name + "` is reserved");
  }
  return std::make_unique<Plugin>(std::move(spec));
}

}  // namespace bridge
