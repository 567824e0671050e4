#pragma once
// The permission catalogue: for every plugin key ("core:window", "shell", ...) the
// permissions that exist, the commands each one allows or denies, and the plugin's
// default permission set. Built once from the tables of the families the application serves
// (app/families.h: each command and declared non-command gives its permissions and, when
// marked, a default set entry) and the keys that exist in the catalogue alone.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace app {

// One catalogue entry. In this program every permission allows or denies exactly one
// command and carries no description, scopes, platform list or version.
struct Permission {
  std::string identifier;  // "allow-set-title", "deny-set-title"
  std::optional<std::string> description;
  std::vector<std::string> commands_allow;
  std::vector<std::string> commands_deny;
  std::optional<std::vector<base::Json>> scope_allow;
  std::optional<std::vector<base::Json>> scope_deny;
  std::optional<std::vector<std::string>> platforms;  // absent: every platform
  std::optional<std::uint32_t> version;               // positive when present
};

// A named, ordered list of permission references. An entry is either an identifier of
// the set's own plugin ("allow-open") or a full reference ("core:path:default").
struct PermissionSet {
  std::string identifier;
  std::optional<std::string> description;
  std::vector<std::string> permissions;
};

struct PluginManifest {
  std::optional<PermissionSet> default_set;  // identifier "default"
  std::map<std::string, Permission, std::less<>> permissions;
  std::map<std::string, PermissionSet, std::less<>> sets;  // further named sets
  std::optional<base::Json> global_scope_schema;
};

// A permission named by its plugin key and identifier.
struct PermissionRef {
  std::string plugin;
  std::string identifier;
  bool operator==(const PermissionRef&) const = default;
};

class PermissionCatalogue {
 public:
  using Manifests = std::map<std::string, PluginManifest, std::less<>>;

  explicit PermissionCatalogue(Manifests manifests) : manifests_(std::move(manifests)) {}

  // The manifest of a plugin key, or nullptr when the catalogue has no such key.
  const PluginManifest* find(std::string_view key) const;

  // The plugin keys in text order.
  std::vector<std::string> keys() const;

  // Expands a reference "<plugin key>:<identifier>" into the permissions it stands for:
  // a permission gives itself, a set gives its entries, expanded recursively. The
  // result keeps first-seen order and holds each permission once. Plugin keys contain
  // colons themselves ("core:window"), so the identifier is the text after the last one.
  // Fails on a malformed reference, an unknown plugin key or identifier, and a set that
  // includes itself.
  base::Result<std::vector<PermissionRef>> expand(std::string_view reference) const;

 private:
  class Expansion;
  Manifests manifests_;
};

// The catalogue of this program, built on first use.
const PermissionCatalogue& permission_catalogue();

}  // namespace app
