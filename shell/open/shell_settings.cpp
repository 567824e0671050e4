/*
 * Reads the plugin entry into settings that start out with the default pattern, so a return before
 * "open" is read keeps that default. A value of the wrong type comes back as an error prefixed
 * with its place in the configuration.
 */
#include "shell/open/shell_settings.h"

#include "webhost/json_decode.h"

namespace shell {
namespace {

constexpr std::string_view kOpenKey = "open";
constexpr std::string_view kEntryContext = "plugins > shell: ";
constexpr std::string_view kOpenContext = "plugins > shell > open: ";

base::Error in_context(std::string_view context, const base::Error& error) {
  return base::fail(std::string(context) + error.message);
}

// Success with an empty optional means opening is switched off; a wrong type is the error instead.
base::Result<std::optional<ValidatorText>> read_open(const base::Json& value) {
  if (value.is_null() || (value.is_boolean() && value.get<bool>())) {
    return ShellSettings{}.open_pattern;
  }
  // Only false reaches this test, since true has returned above.
  if (value.is_boolean()) return std::optional<ValidatorText>();
  if (value.is_string())
    return std::optional<ValidatorText>(ValidatorText{value.get<std::string>()});
  return in_context(kOpenContext,
                    webhost::invalid_type(value, "a boolean or a validation regex string"));
}

}  // namespace

base::Result<ShellSettings> read_shell_settings(const base::Json* entry) {
  ShellSettings settings;
  // Null is tested before the object check, which would otherwise reject it as a wrong type.
  if (entry == nullptr || entry->is_null()) return settings;
  if (!entry->is_object()) return in_context(kEntryContext, webhost::invalid_type(*entry, "a map"));
  const auto open = entry->find(std::string(kOpenKey));
  if (open == entry->end()) return settings;
  auto pattern = read_open(*open);
  if (!pattern) return pattern.error();
  settings.open_pattern = std::move(pattern).value();
  return settings;
}

}  // namespace shell
