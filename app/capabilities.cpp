/*
 * Turns the JSON of a capability file into a grant table in two passes. The parse functions first
 * check the document and build `Capability` values, whose grants are either catalogue references
 * or direct command names. `TableBuilder` then takes them in file order, expands references
 * through the permission catalogue and writes allow and deny rows, storing scope values under ids
 * that the rows refer to. Failures travel up as `Result` or `Status` values, and the first one
 * ends the work with no table returned. Messages start with a place in the file, carried down
 * through the calls in `where` strings.
 */
#include "app/capabilities.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace app {

namespace {

using base::Json;

constexpr std::string_view kCoreKeyPrefix = "core:";
constexpr std::string_view kPluginCommandPrefix = "plugin:";

// The members each object of a capability file may have.
constexpr std::array<std::string_view, 1> kFileMembers = {"capabilities"};
// The count must match the names. Too small a count does not compile, but too large a count leaves
// empty entries at the end, and a member whose name is the empty string would then pass
// `check_members`.
constexpr std::array<std::string_view, 7> kCapabilityMembers = {
    "identifier", "description", "windows", "webviews", "local", "remote", "permissions"};
constexpr std::array<std::string_view, 1> kRemoteMembers = {"urls"};
constexpr std::array<std::string_view, 3> kScopedEntryMembers = {"identifier", "allow", "deny"};
constexpr std::array<std::string_view, 1> kDirectEntryMembers = {"commands"};

constexpr std::string_view kFileWhere = "capability file";

// A permission reference of the catalogue, with the scope values the entry adds.
struct CatalogueGrant {
  // The entry's place, such as "capability `main`: permissions[1]". It is kept because the
  // reference is looked up only after parsing, when the position in the list is no longer at hand.
  std::string where;
  std::string reference;
  bridge::ScopeValues scope;
};

// Command names granted as they are.
struct DirectGrant {
  std::vector<std::string> commands;
};

using Grant = std::variant<CatalogueGrant, DirectGrant>;

struct Capability {
  std::string identifier;
  std::string where;
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
  // Holds one or two entries after a successful parse: local pages, remote pages, or local
  // followed by remote.
  std::vector<bridge::ExecutionContext> contexts;
  std::vector<Grant> grants;
};

base::Error at(std::string_view where, std::string_view problem) {
  return base::fail(std::string(where) + ": " + std::string(problem));
}

std::string ticked(std::string_view name) {
  return "`" + std::string(name) + "`";
}

std::string indexed(std::string_view list, std::size_t index) {
  return std::string(list) + "[" + std::to_string(index) + "]";
}

// The pointer refers into `object` and is valid as long as that is. Null means the member is
// absent; a member written as JSON null gives a non-null pointer, so the callers' type checks
// refuse it instead of using the default.
const Json* member(const Json& object, std::string_view name) {
  const auto it = object.find(std::string(name));
  return it == object.end() ? nullptr : &*it;
}

base::Status check_members(const Json& object, std::span<const std::string_view> known,
                           std::string_view where) {
  // Stops at the first unknown member, so a file with several is corrected one message at a time.
  for (const auto& [key, value] : object.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      return at(where, "unknown member " + ticked(key));
    }
  }
  return {};
}

// A list of texts; an absent member is the empty list.
base::Result<std::vector<std::string>> string_list(const Json* value, std::string_view name,
                                                   std::string_view where) {
  std::vector<std::string> texts;
  if (value == nullptr) return texts;
  const auto refused = at(where, ticked(name) + " must be a list of strings");
  if (!value->is_array()) return refused;
  for (const Json& item : *value) {
    if (!item.is_string()) return refused;
    texts.push_back(item.get<std::string>());
  }
  return texts;
}

// A list of JSON values; an absent member is the empty list.
base::Result<std::vector<Json>> value_list(const Json* value, std::string_view name,
                                           std::string_view where) {
  // The elements are copied without a look at their type, so a scope value may be any JSON value.
  if (value == nullptr) return std::vector<Json>{};
  if (!value->is_array()) return at(where, ticked(name) + " must be a list");
  return std::vector<Json>(value->begin(), value->end());
}

// "plugin:" + a plugin name + "|" + a command, neither empty, with no further "|".
bool is_plugin_command_name(std::string_view name) {
  if (!name.starts_with(kPluginCommandPrefix)) return false;
  name.remove_prefix(kPluginCommandPrefix.size());
  const std::size_t bar = name.find('|');
  // For "plugin:shell|open" the rest is "shell|open" with the bar at 5, and 6 is less than the
  // length 10, so it passes. "plugin:|open" fails with the bar at 0, and "plugin:shell|" fails
  // because nothing follows the bar. Testing for npos first keeps `bar + 1` from wrapping round.
  return bar != std::string_view::npos && bar > 0 && bar + 1 < name.size() &&
         name.find('|', bar + 1) == std::string_view::npos;
}

base::Result<Grant> parse_direct_grant(const Json& entry, const std::string& where) {
  if (auto checked = check_members(entry, kDirectEntryMembers, where); !checked) {
    return checked.error();
  }
  // An empty list is accepted and later adds no rows.
  auto commands = string_list(member(entry, "commands"), "commands", where);
  if (!commands) return commands.error();
  for (const std::string& name : *commands) {
    if (!is_plugin_command_name(name)) {
      return at(where, ticked(name) + " is not a command name of the form plugin:NAME|COMMAND");
    }
  }
  return Grant{DirectGrant{std::move(commands).value()}};
}

base::Result<Grant> parse_scoped_grant(const Json& entry, const std::string& where) {
  if (auto checked = check_members(entry, kScopedEntryMembers, where); !checked) {
    return checked.error();
  }
  // Only the type is checked here. Whether the reference is well formed and known is found out in
  // `TableBuilder::add_catalogue_grant`.
  const Json* reference = member(entry, "identifier");
  if (reference == nullptr || !reference->is_string()) {
    return at(where, "`identifier` must be a permission reference string");
  }
  auto allow = value_list(member(entry, "allow"), "allow", where);
  if (!allow) return allow.error();
  auto deny = value_list(member(entry, "deny"), "deny", where);
  if (!deny) return deny.error();
  return Grant{CatalogueGrant{
      where, reference->get<std::string>(), {std::move(allow).value(), std::move(deny).value()}}};
}

base::Result<Grant> parse_grant(const Json& entry, const std::string& where) {
  if (entry.is_string()) return Grant{CatalogueGrant{where, entry.get<std::string>(), {}}};
  if (!entry.is_object()) {
    return at(where, "must be a permission reference string or an object");
  }
  // Tested before `identifier`, so an entry with both members goes to the direct parser, which
  // refuses `identifier` as unknown. The two forms cannot be mixed in one entry.
  if (entry.contains("commands")) return parse_direct_grant(entry, where);
  if (entry.contains("identifier")) return parse_scoped_grant(entry, where);
  return at(where, "needs an `identifier` or a `commands` member");
}

base::Result<std::vector<Grant>> parse_grants(const Json* value, std::string_view where) {
  std::vector<Grant> grants;
  if (value == nullptr) return grants;
  if (!value->is_array()) return at(where, "`permissions` must be a list");
  for (std::size_t i = 0; i < value->size(); ++i) {
    // The index counts from 0, so the second entry of capability `main` is reported as "capability
    // `main`: permissions[1]".
    auto grant = parse_grant((*value)[i], std::string(where) + ": " + indexed("permissions", i));
    if (!grant) return grant.error();
    grants.push_back(std::move(grant).value());
  }
  return grants;
}

base::Result<std::optional<bridge::RemoteContext>> parse_remote(const Json* value,
                                                                std::string_view where) {
  // Absence is a success with an empty optional, which lets `parse_contexts` tell "no remote
  // pages" from a malformed member.
  if (value == nullptr) return std::optional<bridge::RemoteContext>();
  if (!value->is_object()) return at(where, "`remote` must be an object with a `urls` list");
  if (auto checked = check_members(*value, kRemoteMembers, std::string(where) + ": remote");
      !checked) {
    return checked.error();
  }
  auto urls = string_list(member(*value, "urls"), "remote.urls", where);
  if (!urls) return urls.error();
  // A missing `urls` member arrives here as an empty list too, so `"remote": {}` is refused as
  // well.
  if (urls->empty()) return at(where, "`remote.urls` must name at least one URL pattern");
  return std::optional(bridge::RemoteContext{std::move(urls).value()});
}

// Where the capability's rows apply: local pages, remote pages, or both.
base::Result<std::vector<bridge::ExecutionContext>> parse_contexts(const Json& object,
                                                                   std::string_view where) {
  const Json* local = member(object, "local");
  if (local != nullptr && !local->is_boolean()) return at(where, "`local` must be true or false");
  auto remote = parse_remote(member(object, "remote"), where);
  if (!remote) return remote.error();
  std::vector<bridge::ExecutionContext> contexts;
  // An absent `local` counts as true, so a capability that says nothing about pages applies to
  // local ones.
  if (local == nullptr || local->get<bool>()) contexts.emplace_back(bridge::LocalContext{});
  if (*remote) contexts.emplace_back(std::move(**remote));
  // Rows are written once per context, so without this check the capability would grant nothing
  // and give no sign of it.
  if (contexts.empty()) return at(where, "`local` is false and there is no `remote`");
  return contexts;
}

base::Result<std::string> parse_identifier(const Json& object, std::size_t index) {
  const Json* identifier = member(object, "identifier");
  if (identifier == nullptr || !identifier->is_string() ||
      identifier->get_ref<const std::string&>().empty()) {
    // The capability has no usable name yet, so the message gives its position in the list
    // instead.
    return at(indexed("capabilities", index), "`identifier` must be a non-empty string");
  }
  return identifier->get<std::string>();
}

base::Result<Capability> parse_capability(const Json& object, std::size_t index) {
  if (!object.is_object()) return base::fail(indexed("capabilities", index) + " must be an object");
  // Read before the other members are checked, so that later messages, including the one for an
  // unknown member, can name the capability.
  auto identifier = parse_identifier(object, index);
  if (!identifier) return identifier.error();
  Capability capability;
  capability.identifier = std::move(identifier).value();
  capability.where = "capability " + ticked(capability.identifier);
  // Refers into `capability`, so `capability.where` must not be moved or reassigned while the
  // parsing below still uses it.
  const std::string& where = capability.where;
  if (auto checked = check_members(object, kCapabilityMembers, where); !checked) {
    return checked.error();
  }
  // The text is checked for its type and then dropped; nothing in `Capability` holds it.
  if (const Json* description = member(object, "description");
      description != nullptr && !description->is_string()) {
    return at(where, "`description` must be a string");
  }
  auto windows = string_list(member(object, "windows"), "windows", where);
  if (!windows) return windows.error();
  auto webviews = string_list(member(object, "webviews"), "webviews", where);
  if (!webviews) return webviews.error();
  if (windows->empty() && webviews->empty()) {
    return at(where, "`windows` and `webviews` name no label pattern");
  }
  capability.windows = std::move(windows).value();
  capability.webviews = std::move(webviews).value();
  auto contexts = parse_contexts(object, where);
  if (!contexts) return contexts.error();
  capability.contexts = std::move(contexts).value();
  auto grants = parse_grants(member(object, "permissions"), where);
  if (!grants) return grants.error();
  capability.grants = std::move(grants).value();
  return capability;
}

base::Result<std::vector<Capability>> parse_file(const Json& file) {
  if (!file.is_object()) return at(kFileWhere, "must be a JSON object");
  if (auto checked = check_members(file, kFileMembers, kFileWhere); !checked) {
    return checked.error();
  }
  std::vector<Capability> capabilities;
  const Json* list = member(file, "capabilities");
  if (list == nullptr) return capabilities;
  if (!list->is_array()) return at(kFileWhere, "`capabilities` must be a list");
  for (std::size_t i = 0; i < list->size(); ++i) {
    auto capability = parse_capability((*list)[i], i);
    if (!capability) return capability.error();
    // Identifiers are compared as exact text, so names that differ in case are distinct. The check
    // runs before the move below, while `capability` still holds its value.
    for (const Capability& earlier : capabilities) {
      if (earlier.identifier == capability->identifier) {
        return at(capability->where, "the identifier is used twice");
      }
    }
    capabilities.push_back(std::move(capability).value());
  }
  return capabilities;
}

// "plugin:window|set_title" for key "core:window", "plugin:shell|open" for key "shell".
std::string command_name(std::string_view plugin_key, std::string_view command) {
  std::string_view plugin = plugin_key;
  // Only a leading "core:" is removed; any other key goes into the command name unchanged.
  if (plugin.starts_with(kCoreKeyPrefix)) plugin.remove_prefix(kCoreKeyPrefix.size());
  return std::string(kPluginCommandPrefix) + std::string(plugin) + "|" + std::string(command);
}

void append(std::vector<Json>& values, const std::optional<std::vector<Json>>& more) {
  if (more) values.insert(values.end(), more->begin(), more->end());
}

bool has_values(const bridge::ScopeValues& scope) {
  return !scope.allow.empty() || !scope.deny.empty();
}

// Fills a grant table from parsed capabilities.
class TableBuilder {
 public:
  // Keeps a reference, so the catalogue must outlive the builder.
  explicit TableBuilder(const PermissionCatalogue& catalogue) : catalogue_(catalogue) {}

  // Stops at the first grant that fails. Rows added before it stay in `table_`, so after an error
  // the builder has to be dropped, as `resolve_capabilities` does.
  base::Status add(const Capability& capability) {
    for (const Grant& grant : capability.grants) {
      if (const auto* direct = std::get_if<DirectGrant>(&grant)) {
        add_direct_grant(capability, *direct);
        continue;
      }
      // `std::get` cannot throw here, because the variant has two alternatives and the other one
      // was handled above.
      base::Status added = add_catalogue_grant(capability, std::get<CatalogueGrant>(grant));
      if (!added) return added;
    }
    return {};
  }

  // Moves the table out, so it is called once, after the last `add`.
  bridge::GrantTable take() { return std::move(table_); }

 private:
  void add_direct_grant(const Capability& capability, const DirectGrant& grant) {
    for (const std::string& name : grant.commands) {
      // Direct names skip the catalogue and carry no scope, so a misspelt but well-formed name is
      // accepted as it stands.
      add_rows(table_.allowed_commands, name, capability, std::nullopt);
    }
  }

  base::Status add_catalogue_grant(const Capability& capability, const CatalogueGrant& grant) {
    auto permissions = catalogue_.expand(grant.reference);
    if (!permissions) return at(grant.where, permissions.message());
    // Stored once before the loop, so that permissions without scope values of their own share a
    // single id. It is nullopt when the entry adds no values.
    const std::optional<std::uint64_t> entry_scope = new_scope(grant.scope);
    for (const PermissionRef& ref : *permissions) {
      // Neither lookup can miss: `expand` returns only references it has found in this same
      // catalogue.
      const Permission& permission = catalogue_.find(ref.plugin)->permissions.at(ref.identifier);
      const std::optional<std::uint64_t> scope = scope_for(permission, grant.scope, entry_scope);
      for (const std::string& command : permission.commands_allow) {
        add_rows(table_.allowed_commands, command_name(ref.plugin, command), capability, scope);
      }
      // The deny rows get the same scope as the allow rows, so one permission's commands are tied
      // to one set of values.
      for (const std::string& command : permission.commands_deny) {
        add_rows(table_.denied_commands, command_name(ref.plugin, command), capability, scope);
      }
    }
    return {};
  }

  // A permission with scope values of its own gets them joined with the entry's under an
  // id of its own; every other permission of the entry shares the entry's scope.
  std::optional<std::uint64_t> scope_for(const Permission& permission,
                                         const bridge::ScopeValues& entry,
                                         std::optional<std::uint64_t> entry_scope) {
    // Suppose an entry allows A and expands to two permissions, the second with B in its own allow
    // list. The entry's scope is stored as id 0 and used by the first. The second gets a joined
    // scope of A and B as id 1, so B does not reach the first permission's commands.
    if (!permission.scope_allow && !permission.scope_deny) return entry_scope;
    bridge::ScopeValues joined = entry;
    append(joined.allow, permission.scope_allow);
    append(joined.deny, permission.scope_deny);
    return new_scope(std::move(joined));
  }

  std::optional<std::uint64_t> new_scope(bridge::ScopeValues scope) {
    // An empty scope uses up no id and leaves its rows without one. This also covers a permission
    // whose scope lists are present but empty, when the entry adds nothing either.
    if (!has_values(scope)) return std::nullopt;
    const std::uint64_t id = next_scope_id_++;
    table_.command_scopes.emplace(id, std::move(scope));
    return id;
  }

  // One row per execution context of the capability; a row that is already there is not
  // added again.
  static void add_rows(bridge::CommandRows& table, const std::string& command,
                       const Capability& capability, std::optional<std::uint64_t> scope) {
    std::vector<bridge::AccessRow>& rows = table[command];
    // A capability for both local and remote pages gives two rows per command, which differ in
    // their context alone.
    for (const bridge::ExecutionContext& context : capability.contexts) {
      bridge::AccessRow row{context, capability.windows, capability.webviews, scope};
      if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(std::move(row));
    }
  }

  const PermissionCatalogue& catalogue_;
  bridge::GrantTable table_;
  // Counts up across all capabilities added to this builder, so ids are unique within one table
  // but start at 0 again in the next.
  std::uint64_t next_scope_id_ = 0;
};

bool is_blank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

base::Result<bridge::GrantTable> resolve_capabilities(const base::Json& file,
                                                      const PermissionCatalogue& catalogue) {
  // The whole file is parsed before any reference is expanded, so a format error in the last
  // capability is reported ahead of an unknown permission in the first.
  auto capabilities = parse_file(file);
  if (!capabilities) return capabilities.error();
  TableBuilder builder(catalogue);
  for (const Capability& capability : *capabilities) {
    base::Status added = builder.add(capability);
    if (!added) return added.error();
  }
  return builder.take();
}

base::Result<bridge::GrantTable> resolve_capabilities(std::string_view json_text,
                                                      const PermissionCatalogue& catalogue) {
  // Handled before parsing because an empty text is not valid JSON and would be refused instead of
  // granting nothing.
  if (is_blank(json_text)) return bridge::GrantTable{};
  auto file = base::parse_json(json_text);
  if (!file) return at(kFileWhere, file.message());
  return resolve_capabilities(*file, catalogue);
}

}  // namespace app
