/*
 * Builds the permission catalogue and expands references such as "core:default" into single
 * permissions. The catalogue is assembled once, from the served families and the keys no family
 * serves, with an allow and a deny permission for each command name. Expansion is recursive:
 * `Expansion::add` resolves a name to a permission or a set, and a set sends its entries back
 * through `add`. `found_` gathers the results without repeats while `chain_` tracks the sets still
 * open. Sets hold references as text, so a bad one surfaces when it is expanded, not while the
 * catalogue is built.
 */
#include "app/catalogue.h"

#include <algorithm>
#include <span>

#include "app/families.h"

namespace app {
namespace {

using commands::InDefaultSet;
using commands::NotCommand;

// The tray's permissions: catalogued, with no command of this program behind them, all in
// the default set, in its order.
constexpr NotCommand kTrayNames[] = {
    {"new", InDefaultSet::Yes},
    {"get_by_id", InDefaultSet::Yes},
    {"remove_by_id", InDefaultSet::Yes},
    {"set_icon", InDefaultSet::Yes},
    {"set_menu", InDefaultSet::Yes},
    {"set_tooltip", InDefaultSet::Yes},
    {"set_title", InDefaultSet::Yes},
    {"set_visible", InDefaultSet::Yes},
    {"set_temp_dir_path", InDefaultSet::Yes},
    {"set_icon_as_template", InDefaultSet::Yes},
    {"set_show_menu_on_left_click", InDefaultSet::Yes},
};

// The core key's default set: full references to the core keys' default sets.
constexpr std::string_view kCoreDefaultSet[] = {
    "core:path:default",      "core:event:default", "core:window:default",
    "core:webview:default",   "core:app:default",   "core:image:default",
    "core:resources:default", "core:menu:default",  "core:tray:default",
};

// A key that exists in the catalogue alone: no family of this program serves it.
struct CatalogueOnlyKey {
  std::string_view key;
  std::span<const NotCommand> names;
  std::span<const std::string_view> default_references;  // further default set entries
};

// "core" has no commands of its own, so "core:default" does nothing but lead on to the nine
// default sets listed above.
constexpr CatalogueOnlyKey kCatalogueOnlyKeys[] = {
    {"core", {}, kCoreDefaultSet},
    {"core:tray", kTrayNames, {}},
};

constexpr std::string_view kDefaultSetIdentifier = "default";

// "set_title" -> "set-title": the command part of a permission identifier.
std::string dashed(std::string_view command) {
  std::string text(command);
  std::replace(text.begin(), text.end(), '_', '-');
  return text;
}

// Only the identifier is dashed. The caller adds the command under its original spelling, because
// grant rows are written under that name: "allow-set-title" allows `set_title`.
Permission command_permission(std::string_view prefix, std::string_view command) {
  Permission permission;
  permission.identifier = std::string(prefix) + dashed(command);
  return permission;
}

// The manifest of `key`, made with an empty default set on first use.
PluginManifest& manifest_of(PermissionCatalogue::Manifests& manifests, std::string_view key) {
  // Families that share a key meet in the same manifest, as the second one finds the first one's
  // entry. Going through this function also ensures that `default_set` exists, which `add_command`
  // relies on without a check.
  PluginManifest& manifest = manifests[std::string(key)];
  if (!manifest.default_set) {
    manifest.default_set.emplace();
    manifest.default_set->identifier = kDefaultSetIdentifier;
  }
  return manifest;
}

// One "allow-" and one "deny-" permission for the command; the "allow-" one joins the
// default set when the command is marked so.
void add_command(PluginManifest& manifest, std::string_view command, InDefaultSet in_default_set) {
  Permission allow = command_permission("allow-", command);
  allow.commands_allow.emplace_back(command);
  Permission deny = command_permission("deny-", command);
  deny.commands_deny.emplace_back(command);
  // Must come before `allow` is moved into the map below, which leaves its identifier unspecified.
  // The "deny-" permission does not join the default set.
  if (in_default_set == InDefaultSet::Yes)
    manifest.default_set->permissions.push_back(allow.identifier);
  manifest.permissions.emplace(allow.identifier, std::move(allow));
  manifest.permissions.emplace(deny.identifier, std::move(deny));
}

void add_names(PluginManifest& manifest, std::span<const NotCommand> names) {
  for (const NotCommand& name : names) add_command(manifest, name.name, name.in_default_set);
}

void add_family(PermissionCatalogue::Manifests& manifests, const commands::Family& family) {
  // A family without a key adds no permissions; a capability file can still name its commands
  // directly.
  if (family.catalogue_key.empty()) return;
  PluginManifest& manifest = manifest_of(manifests, family.catalogue_key);
  for (const commands::CommandDef& command : family.commands) {
    add_command(manifest, command.name, command.in_default_set);
  }
  // Names without a command get the same pair of permissions, so references to them still resolve.
  add_names(manifest, family.not_commands);
}

void add_catalogue_only(PermissionCatalogue::Manifests& manifests, const CatalogueOnlyKey& only) {
  PluginManifest& manifest = manifest_of(manifests, only.key);
  add_names(manifest, only.names);
  auto& entries = manifest.default_set->permissions;
  entries.insert(entries.end(), only.default_references.begin(), only.default_references.end());
}

PermissionCatalogue build_catalogue() {
  PermissionCatalogue::Manifests manifests;
  // The order of the two loops does not decide whether a reference resolves, since default sets
  // are not expanded here.
  for (const commands::Family* family : served_families()) add_family(manifests, *family);
  for (const CatalogueOnlyKey& only : kCatalogueOnlyKeys) add_catalogue_only(manifests, only);
  return PermissionCatalogue(std::move(manifests));
}

// A reference split at its last colon into plugin key and identifier.
struct SplitReference {
  std::string_view key;
  std::string_view identifier;
};

std::optional<SplitReference> split_reference(std::string_view reference) {
  // The last colon is the one that counts, because a key may contain one itself:
  // "core:window:default" splits into "core:window" and "default". A text with no colon, or with
  // nothing before or after the last one, is refused.
  const std::size_t colon = reference.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == reference.size()) {
    return std::nullopt;
  }
  return SplitReference{reference.substr(0, colon), reference.substr(colon + 1)};
}

const PermissionSet* find_set(const PluginManifest& manifest, std::string_view identifier) {
  // The default set is held apart from `sets` and is looked at first, so an entry of the same name
  // in `sets` would not be reached.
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
    // Permissions are tried before sets, so a permission wins if a set of the same plugin has the
    // same identifier.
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
    // The first occurrence keeps its place, so the result follows the order in which the sets list
    // their entries.
    if (std::find(found_.begin(), found_.end(), ref) == found_.end()) {
      found_.push_back(std::move(ref));
    }
  }

  base::Status add_set(std::string_view key, const PermissionSet& set) {
    std::string name = joined(key, set.identifier);
    // The chain holds just the sets now being expanded. If A lists B and B lists A, the chain is
    // A, B when A comes up again, and the expansion fails instead of recursing without end. A set
    // reached twice by separate routes is fine: it has left the chain by then, and its repeated
    // permissions are dropped.
    if (std::find(chain_.begin(), chain_.end(), name) != chain_.end()) {
      return set_includes_itself(key, set.identifier);
    }
    chain_.push_back(std::move(name));
    for (const std::string& entry : set.permissions) {
      base::Status status = add_entry(key, entry);
      if (!status) return status;
    }
    // Skipped when an entry fails, which leaves the chain filled; `expand` drops the whole object
    // in that case.
    chain_.pop_back();
    return {};
  }

  // An entry with a colon is a full reference; otherwise it names the set's own plugin.
  base::Status add_entry(std::string_view key, std::string_view entry) {
    if (entry.find(':') == std::string_view::npos) return add(key, entry);
    const auto split = split_reference(entry);
    if (!split) return malformed_reference(entry);
    // The key changes with the reference, so inside "core:window:default" a plain entry is looked
    // up under "core:window", not under the "core" set that led there.
    return add(split->key, split->identifier);
  }

  const PermissionCatalogue& catalogue_;
  std::vector<PermissionRef> found_;
  std::vector<std::string> chain_;
};

const PluginManifest* PermissionCatalogue::find(std::string_view key) const {
  // The pointer refers into the catalogue and is valid as long as that is; an unknown key gives
  // null.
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
  // A fresh state for each call keeps the catalogue itself unchanged, and permissions found before
  // a failure are discarded with it.
  Expansion expansion(*this);
  base::Status status = expansion.add(split->key, split->identifier);
  if (!status) return status.error();
  return expansion.take();
}

const PermissionCatalogue& permission_catalogue() {
  // Built on the first call, and the language makes that initialisation happen once even if
  // threads race for it. Later calls return the same constant object.
  static const PermissionCatalogue catalogue = build_catalogue();
  return catalogue;
}

}  // namespace app
