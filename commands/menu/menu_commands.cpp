/*
 * Serves the menu commands: they make menu objects, read and change them, and show them in
 * windows. The page names an object by resource id and kind, which find_of and find_item check
 * against the calling web view's table. MenuReader turns JSON descriptions into items and collects
 * their channels, which are registered once the objects are in place. Windows show snapshots, so a
 * command that changes an object must call menus.refresh() or the screen keeps the old state.
 * Objects handed back to the page are added to its table again.
 */
#include "commands/menu/menu_commands.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "bridge/channel.h"
#include "commands/app/app_facts.h"
#include "commands/menu/menu_bars.h"
#include "commands/menu/menu_reader.h"
#include "commands/menu/predefined_items.h"
#include "commands/resources/resource_tables.h"
#include "commands/values/geometry.h"
#include "commands/values/target.h"
#include "webhost/json_decode.h"

namespace commands {

namespace {

using ItemPtr = std::shared_ptr<MenuItem>;

// ---------------------------------------------------------------------------
// Kinds a command accepts, as a set of kind codes.

using KindSet = std::uint8_t;
// Sets bit 1 << code for each kind, so a code of 3 adds 8 to the set. Codes must stay within 0 to
// 7, because the cast to KindSet drops higher bits.
constexpr KindSet kinds(std::initializer_list<ItemKind> list) {
  KindSet set = 0;
  for (ItemKind kind : list) set = static_cast<KindSet>(set | (1u << static_cast<unsigned>(kind)));
  return set;
}
constexpr KindSet kContainers = kinds({ItemKind::Menu, ItemKind::Submenu});
constexpr KindSet kTexted = kinds(
    {ItemKind::MenuItem, ItemKind::Predefined, ItemKind::Submenu, ItemKind::Check, ItemKind::Icon});
// Predefined items have a text but are missing here, so set_enabled and is_enabled refuse them.
constexpr KindSet kEnablable =
    kinds({ItemKind::MenuItem, ItemKind::Check, ItemKind::Icon, ItemKind::Submenu});
// Submenus are left out: they can be enabled and have an icon, but set_accelerator refuses them.
constexpr KindSet kAccelerated = kinds({ItemKind::MenuItem, ItemKind::Check, ItemKind::Icon});
constexpr KindSet kIconned = kinds({ItemKind::Icon, ItemKind::Submenu});

bool accepts(KindSet set, ItemKind kind) {
  return (set & (1u << static_cast<unsigned>(kind))) != 0;
}

// ---------------------------------------------------------------------------
// Argument records

base::Result<ItemKind> read_kind(const base::Json& value) {
  return webhost::decode_name<ItemKind>(value, kItemKindNames);
}

// Resolves the channel the page named against the service's channel table, so the record holds a
// live channel object and not an id.
base::Result<std::shared_ptr<bridge::Channel>> read_handler(const Call& call,
                                                            std::string_view key) {
  return bridge::read_channel_arg(call.invocation(), key, call.services().channels);
}

struct NewArgs {
  ItemKind kind = ItemKind::Menu;
  std::optional<base::Json> options;
  // Empty when the page passes no handler; make_new then leaves the channel table alone for the
  // item itself.
  std::optional<std::shared_ptr<bridge::Channel>> handler;
};
constexpr std::array kNewArgs = {
    arg<&NewArgs::kind, &read_kind>("kind"),
    arg<&NewArgs::options>("options"),
    arg<&NewArgs::handler, &read_handler>("handler"),
};

struct RidArgs {
  ResourceId rid = 0;
};
constexpr std::array kRidArgs = {arg<&RidArgs::rid>("rid")};

// {rid, kind} and one more argument read into `value`, under the key object_fields names;
// ObjectArgs<Nothing> (kObjectArgs) reads none.
template <class Value>
struct ObjectArgs {
  ResourceId rid = 0;
  ItemKind kind = ItemKind::Menu;
  Value value{};
};
struct Nothing {};
// Builds the three rows that the one-value commands share; only the key and the type of the value
// differ. An optional Value makes the argument one that may be absent or null.
template <class Value>
constexpr std::array<ArgField<ObjectArgs<Value>>, 3> object_fields(std::string_view key) {
  return {arg<&ObjectArgs<Value>::rid>("rid"), arg<&ObjectArgs<Value>::kind, &read_kind>("kind"),
          arg<&ObjectArgs<Value>::value>(key)};
}
constexpr std::array kObjectArgs = {arg<&ObjectArgs<Nothing>::rid>("rid"),
                                    arg<&ObjectArgs<Nothing>::kind, &read_kind>("kind")};
constexpr auto kItemsArgs = object_fields<base::Json>("items");
constexpr auto kRemoveArgs = object_fields<base::Json>("item");
constexpr auto kPositionArgs = object_fields<std::uint64_t>("position");
constexpr auto kIdArgs = object_fields<std::string>("id");
constexpr auto kTextArgs = object_fields<std::string>("text");
constexpr auto kEnabledArgs = object_fields<bool>("enabled");
// Optional, since null is meaningful: it clears the accelerator. The icon below works the same
// way.
constexpr auto kAcceleratorArgs = object_fields<std::optional<std::string>>("accelerator");
constexpr auto kIconArgs = object_fields<std::optional<base::Json>>("icon");

// A record of its own, because ObjectArgs has room for only one value beside rid and kind.
struct InsertArgs {
  ResourceId rid = 0;
  ItemKind kind = ItemKind::Menu;
  base::Json items;
  std::uint64_t position = 0;
};
constexpr std::array kInsertArgs = {
    arg<&InsertArgs::rid>("rid"),
    arg<&InsertArgs::kind, &read_kind>("kind"),
    arg<&InsertArgs::items>("items"),
    arg<&InsertArgs::position>("position"),
};

struct PopupArgs {
  ResourceId rid = 0;
  ItemKind kind = ItemKind::Menu;
  std::optional<std::string> window;
  std::optional<PositionValue> at;
};
constexpr std::array kPopupArgs = {
    arg<&PopupArgs::rid>("rid"),
    arg<&PopupArgs::kind, &read_kind>("kind"),
    arg<&PopupArgs::window>("window"),
    arg<&PopupArgs::at, &read_position_value>("at"),
};

struct WindowMenuArgs {
  ResourceId rid = 0;
  std::optional<std::string> window;
};
constexpr std::array kWindowMenuArgs = {
    arg<&WindowMenuArgs::rid>("rid"),
    arg<&WindowMenuArgs::window>("window"),
};

struct CheckedArgs {
  ResourceId rid = 0;
  bool checked = false;
};
constexpr std::array kCheckedArgs = {
    arg<&CheckedArgs::rid>("rid"),
    arg<&CheckedArgs::checked>("checked"),
};

// ---------------------------------------------------------------------------
// Finding objects

base::Result<ItemPtr> find_item(const Call& call, ResourceId rid, ItemKind kind) {
  auto table = caller_table(call);
  if (!table) return table.error();
  auto item = (*table)->find_as<MenuItem>(rid);
  // The kind the page claims must match the object's real kind. A mismatch gets the same error as
  // an unknown id, so the page cannot tell the two apart.
  if (!item || item->item_kind != kind) return base::fail(invalid_resource_id(rid));
  return item;
}

// The object under `rid` when its kind is in `allowed`.
base::Result<ItemPtr> find_of(const Call& call, ResourceId rid, ItemKind kind, KindSet allowed) {
  // Tests the claimed kind before the lookup, so a kind the command does not support gets this
  // error even when the rid is unknown. find_item then makes sure that the claim is true.
  if (!accepts(allowed, kind)) return base::fail(std::string(kUnexpectedKind));
  return find_item(call, rid, kind);
}

// [rid, id] of `item` after adding it to the caller's table again.
base::Result<base::Json> added(const Call& call, const ItemPtr& item) {
  auto table = caller_table(call);
  if (!table) return table.error();
  // The table shares ownership of the item, so it stays alive for the page even after its menu
  // lets it go.
  return base::Json::array({(*table)->add(item), item->id});
}

// [rid, id, kind] of `item` after adding it to the caller's table again.
base::Result<base::Json> reference(const Call& call, const ItemPtr& item) {
  auto pair = added(call, item);
  // Extends [rid, id] to [rid, id, kind]; an error from added passes through unchanged.
  if (pair) pair->push_back(kind_name(item->item_kind));
  return pair;
}

base::Result<base::Json> added_or_null(const Call& call, const ItemPtr& item) {
  // A null item stands for "there was no previous menu" and is answered as null.
  return item ? added(call, item) : base::Json();
}

// Called after the objects are in place, so a command that fails earlier leaves the channel table
// as it was.
void register_handlers(const Call& call, const MenuReader& reader) {
  for (const auto& [id, channel] : reader.handlers) call.services().menus.set_handler(id, channel);
}

// ---------------------------------------------------------------------------
// Making menus

base::Result<base::Json> make_new(Call& call, const NewArgs& args) {
  MenuReader reader(call, "options");
  // Missing options are read as null, and MenuReader decides whether the kind can do without them.
  auto item = reader.from_options(args.kind, args.options.value_or(base::Json()));
  if (!item) return item.error();
  auto answer = added(call, *item);
  // Stops before any channel is stored: without a table entry the page could not reach the item.
  if (!answer) return answer;
  // The item's own handler goes in first. Should a nested description use the same id, its channel
  // replaces this one, as set_handler keeps the last.
  if (args.handler) call.services().menus.set_handler((*item)->id, *args.handler);
  register_handlers(call, reader);
  return answer;
}

ItemPtr submenu(std::string text, std::string id, std::vector<ItemPtr> children) {
  auto item = std::make_shared<MenuItem>();
  item->item_kind = ItemKind::Submenu;
  item->text = std::move(text);
  item->id = std::move(id);
  item->children = std::move(children);
  return item;
}

std::vector<ItemPtr> predefined(std::initializer_list<webhost::PredefinedAction> actions) {
  std::vector<ItemPtr> items;
  for (auto action : actions) items.push_back(make_predefined(action));
  return items;
}

// Takes the name and version from the application's facts; the other metadata fields keep their
// defaults.
ItemPtr about_item(const AppFacts& facts) {
  auto about = make_predefined(webhost::PredefinedAction::About);
  webhost::AboutMetadata metadata;
  metadata.name = facts.name;
  metadata.version = facts.version;
  about->about = std::move(metadata);
  return about;
}

// Builds the standard menu and only adds it to the caller's table; it appears in a window once the
// page sets or pops it up.
base::Result<base::Json> create_default(Call& call, const NoArgs&) {
  using A = webhost::PredefinedAction;
  auto menu = std::make_shared<MenuItem>();
  menu->item_kind = ItemKind::Menu;
  // The menu, File and Edit get fresh ids, while Window and Help use fixed ids, the same in every
  // default menu.
  menu->id = next_menu_id();
  menu->children = {
      submenu("File", next_menu_id(), predefined({A::CloseWindow, A::Quit})),
      submenu(
          "Edit", next_menu_id(),
          predefined({A::Undo, A::Redo, A::Separator, A::Cut, A::Copy, A::Paste, A::SelectAll})),
      submenu("Window", std::string(kWindowMenuId),
              predefined({A::Minimize, A::Maximize, A::CloseWindow})),
      submenu("Help", std::string(kHelpMenuId), {about_item(call.services().app)}),
  };
  return added(call, menu);
}

// ---------------------------------------------------------------------------
// Changing containers

// Inserts what `items` reads at `position` (past the end: refused) of the container.
base::Status insert_entries(Call& call, ResourceId rid, ItemKind kind, const base::Json& items,
                            std::optional<std::uint64_t> position) {
  // The shared path of append, prepend and insert. Everything that can fail comes before the first
  // change to the container, so a refused call leaves its children untouched.
  auto container = find_of(call, rid, kind, kContainers);
  if (!container) return container.error();
  auto& children = (*container)->children;
  // No position means the current size, which is the append case.
  const std::uint64_t at = position.value_or(children.size());
  // A position equal to the size is allowed and appends. With 3 children, 3 is accepted and 4 is
  // refused. This also keeps the iterator arithmetic below within the vector.
  if (at > children.size()) return base::fail(insert_past_end(at, children.size()));
  MenuReader reader(call, "items");
  auto entries = reader.entries(items);
  if (!entries) return entries.error();
  for (const auto& entry : *entries) {
    // An entry that holds the container would make the tree loop, and walking it for a snapshot
    // would not end. All entries are checked before the first one is inserted.
    if (entry->contains(**container)) return base::fail(std::string(kCycle));
  }
  // Inserted as one block, so the entries keep the order in which the page listed them.
  children.insert(children.begin() + static_cast<std::ptrdiff_t>(at), entries->begin(),
                  entries->end());
  register_handlers(call, reader);
  call.services().menus.refresh();
  return {};
}

base::Status append(Call& call, const ObjectArgs<base::Json>& args) {
  return insert_entries(call, args.rid, args.kind, args.value, std::nullopt);
}

base::Status prepend(Call& call, const ObjectArgs<base::Json>& args) {
  // Position 0 puts the whole list ahead of the present children, in its given order.
  return insert_entries(call, args.rid, args.kind, args.value, 0);
}

base::Status insert(Call& call, const InsertArgs& args) {
  return insert_entries(call, args.rid, args.kind, args.items, args.position);
}

// The object an item reference [rid, kind] names in the caller's table.
base::Result<ItemPtr> referenced(const Call& call, const base::Json& value) {
  // Errors in the shape of the reference are reported as argument errors of `item`, since the
  // field table passes this value on as raw JSON.
  if (!value.is_array() || value.size() != 2) {
    return bridge::invalid_args(call.invocation().command, "item",
                                webhost::invalid_type(value, "a tuple of size 2").message);
  }
  auto rid = webhost::decode_u32(value[0]);
  if (!rid) return bridge::invalid_args(call.invocation().command, "item", rid.message());
  auto kind = read_kind(value[1]);
  if (!kind) return bridge::invalid_args(call.invocation().command, "item", kind.message());
  // Resolves the same table objects as the other commands, so the result can be compared by
  // pointer with a container's children.
  return find_item(call, *rid, *kind);
}

base::Status remove(Call& call, const ObjectArgs<base::Json>& args) {
  auto container = find_of(call, args.rid, args.kind, kContainers);
  if (!container) return container.error();
  auto item = referenced(call, args.value);
  if (!item) return item.error();
  auto& children = (*container)->children;
  // Compares shared pointers, so it looks for this very object and not for one with an equal id or
  // text. If the object is in the container more than once, the first occurrence goes.
  auto found = std::find(children.begin(), children.end(), *item);
  if (found == children.end()) return base::fail(std::string(kNotAChild));
  children.erase(found);
  call.services().menus.refresh();
  return {};
}

base::Result<base::Json> remove_at(Call& call, const ObjectArgs<std::uint64_t>& args) {
  auto container = find_of(call, args.rid, args.kind, kContainers);
  if (!container) return container.error();
  auto& children = (*container)->children;
  // A position past the last child is no error here: the answer is null and nothing changes. With
  // 3 children, 2 is the last valid value.
  if (args.value >= children.size()) return base::Json();
  const auto at = children.begin() + static_cast<std::ptrdiff_t>(args.value);
  // Copied before the erase, which drops the container's reference; otherwise the child could be
  // destroyed before it is answered.
  ItemPtr child = *at;
  children.erase(at);
  call.services().menus.refresh();
  return reference(call, child);
}

base::Result<base::Json> items(Call& call, const ObjectArgs<Nothing>& args) {
  auto container = find_of(call, args.rid, args.kind, kContainers);
  if (!container) return container.error();
  base::Json list = base::Json::array();
  for (const auto& child : (*container)->children) {
    // Each child is added to the caller's table, so the page gets an id it can use for every
    // entry.
    auto entry = reference(call, child);
    if (!entry) return entry;
    list.push_back(std::move(entry).value());
  }
  return list;
}

base::Result<base::Json> get(Call& call, const ObjectArgs<std::string>& args) {
  auto container = find_of(call, args.rid, args.kind, kContainers);
  if (!container) return container.error();
  // Looks at direct children only, not inside submenus, and answers the first match. No match
  // gives null.
  for (const auto& child : (*container)->children) {
    if (child->id == args.value) return reference(call, child);
  }
  return base::Json();
}

// ---------------------------------------------------------------------------
// Showing menus

base::Status popup(Call& call, const PopupArgs& args) {
  auto menu = find_of(call, args.rid, args.kind, kContainers);
  if (!menu) return menu.error();
  webhost::Window* window =
      call.services().windows.find_window(target_window_label(call, args.window));
  // A window that does not exist is no failure; the command answers null and shows nothing.
  if (window == nullptr) return {};
  std::optional<webhost::PhysicalPosition> at;
  // The position is converted with the scale factor of the window that shows the menu. Without
  // one, `at` stays empty and the menu opens at the cursor.
  if (args.at) at = physical(*args.at, window->state().scale_factor);
  call.services().menus.popup(*window, **menu, at);
  return {};
}

base::Result<base::Json> set_as_app_menu(Call& call, const RidArgs& args) {
  // Fixed to ItemKind::Menu, so a submenu's rid is refused as invalid although it could be popped
  // up.
  auto menu = find_item(call, args.rid, ItemKind::Menu);
  if (!menu) return menu.error();
  // The replaced menu goes back to the page under a table id, or null if there was none.
  return added_or_null(call, call.services().menus.set_app_menu(*menu));
}

base::Result<base::Json> set_as_window_menu(Call& call, const WindowMenuArgs& args) {
  auto menu = find_item(call, args.rid, ItemKind::Menu);
  if (!menu) return menu.error();
  const std::string label = target_window_label(call, args.window);
  // Must come before set_window_menu, which stores the menu under the label whether or not the
  // window exists.
  if (call.services().windows.find_window(label) == nullptr) return base::Json();
  return added_or_null(call, call.services().menus.set_window_menu(label, *menu));
}

// Serves the two nsapp commands: the rid must be a valid number, but it is not looked up, and the
// answer is null.
base::Result<base::Json> nothing_here(Call&, const RidArgs&) {
  return base::Json();
}

// ---------------------------------------------------------------------------
// Reading and changing items

template <KindSet Allowed, auto Read>
base::Result<base::Json> getter(Call& call, const ObjectArgs<Nothing>& args) {
  auto item = find_of(call, args.rid, args.kind, Allowed);
  if (!item) return item.error();
  return base::Json(Read(**item));
}

std::string text_of(const MenuItem& item) {
  return item.text;
}

bool enabled_of(const MenuItem& item) {
  return item.enabled;
}

// Changes the object with `Change` when its kind is in `Allowed`; the change may refuse.
template <KindSet Allowed, class Value, auto Change>
base::Status setter(Call& call, const ObjectArgs<Value>& args) {
  auto item = find_of(call, args.rid, args.kind, Allowed);
  if (!item) return item.error();
  // A refused change returns before the refresh, so windows get no new snapshot of an unchanged
  // menu.
  if (auto changed = Change(call, **item, args.value); !changed) return changed;
  call.services().menus.refresh();
  return {};
}

// The change functions take the value by const reference to match how setter passes args.value;
// the Call is there for those that read from it.
base::Status change_text(const Call&, MenuItem& item, const std::string& text) {
  item.text = text;
  return {};
}

base::Status change_enabled(const Call&, MenuItem& item, const bool& enabled) {
  item.enabled = enabled;
  return {};
}

base::Status change_accelerator(const Call&, MenuItem& item,
                                const std::optional<std::string>& text) {
  // No text removes the accelerator instead of parsing an empty one.
  if (!text) {
    item.accelerator.reset();
    return {};
  }
  auto accelerator = webhost::parse_accelerator(*text);
  // Returns before the assignment, so a text that cannot be parsed leaves the old accelerator in
  // place.
  if (!accelerator) return accelerator.error();
  item.accelerator = std::move(accelerator).value();
  return {};
}

base::Status change_icon(const Call& call, MenuItem& item, const std::optional<base::Json>& value) {
  if (!value) {
    item.icon.reset();
    return {};
  }
  // The reader is given the key `icon` for this argument, as make_new gives it `options`.
  MenuReader reader(call, "icon");
  auto icon = reader.icon(*value);
  if (!icon) return icon.error();
  item.icon = std::move(icon).value();
  return {};
}

base::Result<base::Json> is_checked(Call& call, const RidArgs& args) {
  // Check items are the only kind accepted, so the command needs no kind argument from the page.
  auto item = find_item(call, args.rid, ItemKind::Check);
  if (!item) return item.error();
  return base::Json((*item)->checked);
}

// Sets the mark directly and does not go through MenuBars::activate, which would flip it and send
// the item's id on its channel.
base::Status set_checked(Call& call, const CheckedArgs& args) {
  auto item = find_item(call, args.rid, ItemKind::Check);
  if (!item) return item.error();
  (*item)->checked = args.checked;
  call.services().menus.refresh();
  return {};
}

// Pairs each command name with its handler and field table; the record type of the table must be
// the one the handler takes. The order is also that of the permissions derived from it.
constexpr std::array kCommands = {
    command<make_new, kNewArgs>("new", InDefaultSet::Yes),
    command<append, kItemsArgs>("append", InDefaultSet::Yes),
    command<prepend, kItemsArgs>("prepend", InDefaultSet::Yes),
    command<insert, kInsertArgs>("insert", InDefaultSet::Yes),
    command<remove, kRemoveArgs>("remove", InDefaultSet::Yes),
    command<remove_at, kPositionArgs>("remove_at", InDefaultSet::Yes),
    command<items, kObjectArgs>("items", InDefaultSet::Yes),
    command<get, kIdArgs>("get", InDefaultSet::Yes),
    command<popup, kPopupArgs>("popup", InDefaultSet::Yes),
    command<create_default>("create_default", InDefaultSet::Yes),
    command<set_as_app_menu, kRidArgs>("set_as_app_menu", InDefaultSet::Yes),
    command<set_as_window_menu, kWindowMenuArgs>("set_as_window_menu", InDefaultSet::Yes),
    command<getter<kTexted, text_of>, kObjectArgs>("text", InDefaultSet::Yes),
    command<setter<kTexted, std::string, change_text>, kTextArgs>("set_text", InDefaultSet::Yes),
    command<getter<kEnablable, enabled_of>, kObjectArgs>("is_enabled", InDefaultSet::Yes),
    command<setter<kEnablable, bool, change_enabled>, kEnabledArgs>("set_enabled",
                                                                    InDefaultSet::Yes),
    command<setter<kAccelerated, std::optional<std::string>, change_accelerator>, kAcceleratorArgs>(
        "set_accelerator", InDefaultSet::Yes),
    command<nothing_here, kRidArgs>("set_as_windows_menu_for_nsapp", InDefaultSet::Yes),
    command<nothing_here, kRidArgs>("set_as_help_menu_for_nsapp", InDefaultSet::Yes),
    command<is_checked, kRidArgs>("is_checked", InDefaultSet::Yes),
    command<set_checked, kCheckedArgs>("set_checked", InDefaultSet::Yes),
    command<setter<kIconned, std::optional<base::Json>, change_icon>, kIconArgs>("set_icon",
                                                                                 InDefaultSet::Yes),
};

}  // namespace

// Position 5 in a menu of 3 gives "menu error: position 5 is past the end of the menu, which has 3
// items".
std::string insert_past_end(std::size_t position, std::size_t size) {
  return "menu error: position " + std::to_string(position) +
         " is past the end of the menu, which has " + std::to_string(size) + " items";
}

// Has no page script and no state maker: the handlers share their state through services().menus.
const Family& menu_family() {
  static const Family family{"menu", "core:menu", kCommands};
  return family;
}

}  // namespace commands
