#include "app/catalogue.h"

#include <algorithm>

namespace app {
namespace {

// A list of names under a plugin key.
struct KeyedNames {
  std::string_view key;
  std::vector<std::string_view> names;
};

// Command names of each plugin key, as the command sets serve them. Each command gives
// one "allow-" and one "deny-" permission.
std::vector<KeyedNames> command_table() {
  return {
      {"core", {}},
      {"core:app",
       {"app_hide", "app_show", "bundle_type", "default_window_icon",
        "fetch_data_store_identifiers", "identifier", "name", "register_listener",
        "remove_data_store", "remove_listener", "set_app_theme", "set_dock_visibility",
        "corvane_version", "version"}},
      {"core:event", {"emit", "emit_to", "listen", "unlisten"}},
      {"core:image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"core:menu",
       {"append",
        "create_default",
        "get",
        "insert",
        "is_checked",
        "is_enabled",
        "items",
        "new",
        "popup",
        "prepend",
        "remove",
        "remove_at",
        "set_accelerator",
        "set_as_app_menu",
        "set_as_help_menu_for_nsapp",
        "set_as_window_menu",
        "set_as_windows_menu_for_nsapp",
        "set_checked",
        "set_enabled",
        "set_icon",
        "set_text",
        "text"}},
      {"core:path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
        "resolve_directory"}},
      {"core:resources", {"close"}},
      {"core:tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
        "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
        "set_visible"}},
      {"core:webview",
       {"clear_all_browsing_data", "create_webview", "create_webview_window", "get_all_webviews",
        "internal_toggle_devtools", "print", "reparent", "set_webview_auto_resize",
        "set_webview_background_color", "set_webview_focus", "set_webview_position",
        "set_webview_size", "set_webview_zoom", "webview_close", "webview_hide", "webview_position",
        "webview_show", "webview_size"}},
      {"core:window",
       {"available_monitors",
        "center",
        "close",
        "create",
        "current_monitor",
        "cursor_position",
        "destroy",
        "get_all_windows",
        "hide",
        "inner_position",
        "inner_size",
        "internal_toggle_maximize",
        "is_always_on_top",
        "is_closable",
        "is_decorated",
        "is_enabled",
        "is_focused",
        "is_fullscreen",
        "is_maximizable",
        "is_maximized",
        "is_minimizable",
        "is_minimized",
        "is_resizable",
        "is_visible",
        "maximize",
        "minimize",
        "monitor_from_point",
        "outer_position",
        "outer_size",
        "primary_monitor",
        "request_user_attention",
        "scale_factor",
        "set_always_on_bottom",
        "set_always_on_top",
        "set_background_color",
        "set_badge_count",
        "set_badge_label",
        "set_closable",
        "set_content_protected",
        "set_cursor_grab",
        "set_cursor_icon",
        "set_cursor_position",
        "set_cursor_visible",
        "set_decorations",
        "set_effects",
        "set_enabled",
        "set_focus",
        "set_focusable",
        "set_fullscreen",
        "set_icon",
        "set_ignore_cursor_events",
        "set_max_size",
        "set_maximizable",
        "set_min_size",
        "set_minimizable",
        "set_overlay_icon",
        "set_position",
        "set_progress_bar",
        "set_resizable",
        "set_shadow",
        "set_simple_fullscreen",
        "set_size",
        "set_size_constraints",
        "set_skip_taskbar",
        "set_theme",
        "set_title",
        "set_title_bar_style",
        "set_visible_on_all_workspaces",
        "show",
        "start_dragging",
        "start_resize_dragging",
        "theme",
        "title",
        "toggle_maximize",
        "unmaximize",
        "unminimize"}},
      {"shell", {"execute", "kill", "open", "spawn", "stdin_write"}},
  };
}

// Entries of each key's "default" set in their stored order. Entries of "core" are full
// references to the other core keys' default sets; all others name their own plugin's
// permissions.
std::vector<KeyedNames> default_set_table() {
  return {
      {"core",
       {"core:path:default", "core:event:default", "core:window:default", "core:webview:default",
        "core:app:default", "core:image:default", "core:resources:default", "core:menu:default",
        "core:tray:default"}},
      {"core:app",
       {"allow-version", "allow-name", "allow-corvane-version", "allow-identifier",
        "allow-bundle-type", "allow-register-listener", "allow-remove-listener"}},
      {"core:event", {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}},
      {"core:image",
       {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size"}},
      {"core:menu",
       {"allow-new",
        "allow-append",
        "allow-prepend",
        "allow-insert",
        "allow-remove",
        "allow-remove-at",
        "allow-items",
        "allow-get",
        "allow-popup",
        "allow-create-default",
        "allow-set-as-app-menu",
        "allow-set-as-window-menu",
        "allow-text",
        "allow-set-text",
        "allow-is-enabled",
        "allow-set-enabled",
        "allow-set-accelerator",
        "allow-set-as-windows-menu-for-nsapp",
        "allow-set-as-help-menu-for-nsapp",
        "allow-is-checked",
        "allow-set-checked",
        "allow-set-icon"}},
      {"core:path",
       {"allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
        "allow-dirname", "allow-extname", "allow-basename", "allow-is-absolute"}},
      {"core:resources", {"allow-close"}},
      {"core:tray",
       {"allow-new", "allow-get-by-id", "allow-remove-by-id", "allow-set-icon", "allow-set-menu",
        "allow-set-tooltip", "allow-set-title", "allow-set-visible", "allow-set-temp-dir-path",
        "allow-set-icon-as-template", "allow-set-show-menu-on-left-click"}},
      {"core:webview",
       {"allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
        "allow-internal-toggle-devtools"}},
      {"core:window", {"allow-get-all-windows",    "allow-scale-factor",
                       "allow-inner-position",     "allow-outer-position",
                       "allow-inner-size",         "allow-outer-size",
                       "allow-is-fullscreen",      "allow-is-minimized",
                       "allow-is-maximized",       "allow-is-focused",
                       "allow-is-decorated",       "allow-is-resizable",
                       "allow-is-maximizable",     "allow-is-minimizable",
                       "allow-is-closable",        "allow-is-visible",
                       "allow-is-enabled",         "allow-title",
                       "allow-current-monitor",    "allow-primary-monitor",
                       "allow-monitor-from-point", "allow-available-monitors",
                       "allow-cursor-position",    "allow-theme",
                       "allow-is-always-on-top",   "allow-internal-toggle-maximize"}},
      {"shell", {"allow-open"}},
  };
}

constexpr std::string_view kDefaultSetIdentifier = "default";

// "set_title" -> "set-title": the command part of a permission identifier.
std::string dashed(std::string_view command) {
  std::string text(command);
  std::replace(text.begin(), text.end(), '_', '-');
  return text;
}

Permission command_permission(std::string_view prefix, std::string_view command) {
  Permission permission;
  permission.identifier = std::string(prefix) + dashed(command);
  return permission;
}

void add_command_permissions(PluginManifest& manifest, std::string_view command) {
  Permission allow = command_permission("allow-", command);
  allow.commands_allow.emplace_back(command);
  Permission deny = command_permission("deny-", command);
  deny.commands_deny.emplace_back(command);
  manifest.permissions.emplace(allow.identifier, std::move(allow));
  manifest.permissions.emplace(deny.identifier, std::move(deny));
}

PermissionSet default_set(const std::vector<std::string_view>& entries) {
  PermissionSet set;
  set.identifier = kDefaultSetIdentifier;
  set.permissions.assign(entries.begin(), entries.end());
  return set;
}

PermissionCatalogue build_catalogue() {
  PermissionCatalogue::Manifests manifests;
  for (const auto& [key, commands] : command_table()) {
    PluginManifest& manifest = manifests[std::string(key)];
    for (std::string_view command : commands) add_command_permissions(manifest, command);
  }
  for (const auto& [key, entries] : default_set_table()) {
    manifests[std::string(key)].default_set = default_set(entries);
  }
  return PermissionCatalogue(std::move(manifests));
}

// A reference split at its last colon into plugin key and identifier.
struct SplitReference {
  std::string_view key;
  std::string_view identifier;
};

std::optional<SplitReference> split_reference(std::string_view reference) {
  const std::size_t colon = reference.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == reference.size()) {
    return std::nullopt;
  }
  return SplitReference{reference.substr(0, colon), reference.substr(colon + 1)};
}

const PermissionSet* find_set(const PluginManifest& manifest, std::string_view identifier) {
  if (manifest.default_set && manifest.default_set->identifier == identifier) {
    return &*manifest.default_set;
  }
  const auto it = manifest.sets.find(identifier);
  return it == manifest.sets.end() ? nullptr : &it->second;
}

std::string joined(std::string_view key, std::string_view identifier) {
  return std::string(key) + ":" + std::string(identifier);
}

base::Error malformed_reference(std::string_view reference) {
  return base::fail("permission reference " + std::string(reference) +
                    " is not of the form <plugin>:<identifier>");
}

base::Error unknown_plugin(std::string_view key) {
  return base::fail("unknown plugin " + std::string(key) + " in the permission catalogue");
}

base::Error unknown_identifier(std::string_view key, std::string_view identifier) {
  return base::fail("plugin " + std::string(key) + " has no permission or set " +
                    std::string(identifier));
}

base::Error set_includes_itself(std::string_view key, std::string_view identifier) {
  return base::fail("permission set " + joined(key, identifier) + " includes itself");
}

}  // namespace

// The state of one expansion: the permissions found so far and the sets being expanded,
// whose chain guards against a set that includes itself.
class PermissionCatalogue::Expansion {
 public:
  explicit Expansion(const PermissionCatalogue& catalogue) : catalogue_(catalogue) {}

  base::Status add(std::string_view key, std::string_view identifier) {
    const PluginManifest* manifest = catalogue_.find(key);
    if (manifest == nullptr) return unknown_plugin(key);
    if (manifest->permissions.contains(identifier)) {
      add_permission(key, identifier);
      return {};
    }
    const PermissionSet* set = find_set(*manifest, identifier);
    if (set == nullptr) return unknown_identifier(key, identifier);
    return add_set(key, *set);
  }

  std::vector<PermissionRef> take() { return std::move(found_); }

 private:
  void add_permission(std::string_view key, std::string_view identifier) {
    PermissionRef ref{std::string(key), std::string(identifier)};
    if (std::find(found_.begin(), found_.end(), ref) == found_.end()) {
      found_.push_back(std::move(ref));
    }
  }

  base::Status add_set(std::string_view key, const PermissionSet& set) {
    std::string name = joined(key, set.identifier);
    if (std::find(chain_.begin(), chain_.end(), name) != chain_.end()) {
      return set_includes_itself(key, set.identifier);
    }
    chain_.push_back(std::move(name));
    for (const std::string& entry : set.permissions) {
      base::Status status = add_entry(key, entry);
      if (!status) return status;
    }
    chain_.pop_back();
    return {};
  }

  // An entry with a colon is a full reference; otherwise it names the set's own plugin.
  base::Status add_entry(std::string_view key, std::string_view entry) {
    if (entry.find(':') == std::string_view::npos) return add(key, entry);
    const auto split = split_reference(entry);
    if (!split) return malformed_reference(entry);
    return add(split->key, split->identifier);
  }

  const PermissionCatalogue& catalogue_;
  std::vector<PermissionRef> found_;
  std::vector<std::string> chain_;
};

const PluginManifest* PermissionCatalogue::find(std::string_view key) const {
  const auto it = manifests_.find(key);
  return it == manifests_.end() ? nullptr : &it->second;
}

std::vector<std::string> PermissionCatalogue::keys() const {
  std::vector<std::string> result;
  result.reserve(manifests_.size());
  for (const auto& entry : manifests_) result.push_back(entry.first);
  return result;
}

base::Result<std::vector<PermissionRef>> PermissionCatalogue::expand(
    std::string_view reference) const {
  const auto split = split_reference(reference);
  if (!split) return malformed_reference(reference);
  Expansion expansion(*this);
  base::Status status = expansion.add(split->key, split->identifier);
  if (!status) return status.error();
  return expansion.take();
}

const PermissionCatalogue& permission_catalogue() {
  static const PermissionCatalogue catalogue = build_catalogue();
  return catalogue;
}

}  // namespace app
