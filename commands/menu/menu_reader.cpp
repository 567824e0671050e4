/*
 * Builds menu objects from the JSON a page sends, either as new items or as references to ones it
 * already holds. An entry is matched to a kind by its keys, then build fills the object in three
 * steps: common fields, the fields of its kind, and the handler. Submenus lead back through
 * entries, so nested lists are read by recursion. Handler channels gather in the reader's
 * `handlers` list, paired with item ids, and the first error ends the whole read.
 */
#include "commands/menu/menu_reader.h"

#include <algorithm>
#include <array>
#include <optional>

#include "bridge/args.h"
#include "commands/image/icon_check.h"
#include "commands/image/image_argument.h"
#include "commands/menu/predefined_items.h"
#include "commands/resources/resource_tables.h"
#include "webhost/json_decode.h"

namespace commands {

namespace {

constexpr std::array<std::string_view, 56> kNamedIcons = {
    "Add",
    "Advanced",
    "Bluetooth",
    "Bookmarks",
    "Caution",
    "ColorPanel",
    "ColumnView",
    "Computer",
    "EnterFullScreen",
    "Everyone",
    "ExitFullScreen",
    "FlowView",
    "Folder",
    "FolderBurnable",
    "FolderSmart",
    "FollowLinkFreestanding",
    "FontPanel",
    "GoLeft",
    "GoRight",
    "Home",
    "IChatTheater",
    "IconView",
    "Info",
    "InvalidDataFreestanding",
    "LeftFacingTriangle",
    "ListView",
    "LockLocked",
    "LockUnlocked",
    "MenuMixedState",
    "MenuOnState",
    "MobileMe",
    "MultipleDocuments",
    "Network",
    "Path",
    "PreferencesGeneral",
    "QuickLook",
    "RefreshFreestanding",
    "Refresh",
    "Remove",
    "RevealFreestanding",
    "RightFacingTriangle",
    "Share",
    "Slideshow",
    "SmartBadge",
    "StatusAvailable",
    "StatusNone",
    "StatusPartiallyAvailable",
    "StatusUnavailable",
    "StopProgressFreestanding",
    "StopProgress",
    "TrashEmpty",
    "TrashFull",
    "User",
    "UserAccounts",
    "UserGroup",
    "UserGuest",
};

// The payload forms of an item entry in the order they are tried: the keys each requires.
struct PayloadForm {
  std::array<std::string_view, 2> required;
  ItemKind kind;
};
// The first match wins, so the bare "text" form must stay last, as it would also match the three
// forms above it. An entry with text, checked and icon becomes a Check, and its icon is then
// ignored. An empty string marks an unused slot.
constexpr std::array kPayloadForms = {
    PayloadForm{{"item", ""}, ItemKind::Predefined},
    PayloadForm{{"text", "checked"}, ItemKind::Check},
    PayloadForm{{"text", "icon"}, ItemKind::Icon},
    PayloadForm{{"text", "items"}, ItemKind::Submenu},
    PayloadForm{{"text", ""}, ItemKind::MenuItem},
};

// Which options each kind reads, by the kind's code.
struct KindFields {
  bool text;
  bool checked;
  bool accelerator;
  bool icon;
  bool items;
};
// Rows must follow the order of ItemKind, since the kind's code is the index. An option whose flag
// is false is skipped without an error, for example an accelerator on a submenu.
constexpr std::array<KindFields, kItemKindNames.size()> kKindFields = {{
    {false, false, false, false, true},  // Menu
    {true, false, true, false, false},   // MenuItem
    {true, false, false, false, false},  // Predefined
    {true, false, false, true, true},    // Submenu
    {true, true, true, false, false},    // Check
    {true, false, true, true, false},    // Icon
}};

// The value under `key`, or null when it is absent or null.
const base::Json* field(const base::Json& object, std::string_view key) {
  // A value that is no object reads as having no fields, which lets from_options pass null options
  // straight to build.
  if (!object.is_object()) return nullptr;
  const auto found = object.find(std::string(key));
  return found == object.end() || found->is_null() ? nullptr : &*found;
}

// Tests presence, not type. Since field treats null as absent, {"text": "A", "checked": null} is a
// plain MenuItem, while a value of the wrong type still picks its form and is rejected later by
// build.
bool has_form(const base::Json& value, const PayloadForm& form) {
  return std::all_of(form.required.begin(), form.required.end(),
                     [&](std::string_view key) { return key.empty() || field(value, key); });
}

// Reads the optional text under `key` into `out`.
base::Status text_into(const base::Json& fields, std::string_view key,
                       std::optional<std::string>& out) {
  const base::Json* value = field(fields, key);
  if (!value) return {};
  auto text = webhost::decode_string(*value);
  if (!text) return text.error();
  out = std::move(text).value();
  return {};
}

// Leaves `out` untouched when the key is absent, so the defaults in MenuItem stand: enabled is
// true and checked is false.
base::Status bool_into(const base::Json& fields, std::string_view key, bool& out) {
  const base::Json* value = field(fields, key);
  if (!value) return {};
  auto flag = webhost::decode_bool(*value);
  if (!flag) return flag.error();
  out = *flag;
  return {};
}

base::Status authors_into(const base::Json& fields, std::optional<std::vector<std::string>>& out) {
  const base::Json* value = field(fields, "authors");
  if (!value) return {};
  if (!value->is_array()) return webhost::invalid_type(*value, "a sequence");
  std::vector<std::string> authors;
  for (const auto& author : *value) {
    auto text = webhost::decode_string(author);
    if (!text) return text.error();
    authors.push_back(std::move(text).value());
  }
  // Set only once every author has decoded. An empty array thus gives a present but empty list,
  // unlike an absent key.
  out = std::move(authors);
  return {};
}

// The text members of About metadata by key.
struct AboutText {
  std::string_view key;
  // The member pointer lets one loop in about() fill all the text fields; a new one needs just a
  // row in kAboutTexts.
  std::optional<std::string> webhost::AboutMetadata::*member;
};
constexpr std::array kAboutTexts = {
    AboutText{"name", &webhost::AboutMetadata::name},
    AboutText{"version", &webhost::AboutMetadata::version},
    AboutText{"shortVersion", &webhost::AboutMetadata::short_version},
    AboutText{"comments", &webhost::AboutMetadata::comments},
    AboutText{"copyright", &webhost::AboutMetadata::copyright},
    AboutText{"license", &webhost::AboutMetadata::license},
    AboutText{"website", &webhost::AboutMetadata::website},
    AboutText{"websiteLabel", &webhost::AboutMetadata::website_label},
    AboutText{"credits", &webhost::AboutMetadata::credits},
};

}  // namespace

bool is_named_icon(std::string_view name) {
  return std::find(kNamedIcons.begin(), kNamedIcons.end(), name) != kNamedIcons.end();
}

base::Error MenuReader::bad(std::string_view reason) const {
  return bridge::invalid_args(call_.invocation().command, key_, reason);
}

// One bad element fails the whole list and drops the items built before it. Handlers those items
// added stay in `handlers`, so that list is meaningful only after a successful read.
base::Result<std::vector<std::shared_ptr<MenuItem>>> MenuReader::entries(const base::Json& value) {
  if (!value.is_array()) return bad(webhost::invalid_type(value, "a sequence").message);
  std::vector<std::shared_ptr<MenuItem>> items;
  for (const auto& element : value) {
    auto item = entry(element);
    if (!item) return item.error();
    items.push_back(std::move(item).value());
  }
  return items;
}

// An array names an existing object and an object describes a new one; other values have no item
// form.
base::Result<std::shared_ptr<MenuItem>> MenuReader::entry(const base::Json& value) {
  if (value.is_array()) return reference(value);
  if (!value.is_object()) return bad(kNoItemForm);
  for (const auto& form : kPayloadForms) {
    if (has_form(value, form)) return build(form.kind, value);
  }
  return bad(kNoItemForm);
}

base::Result<std::shared_ptr<MenuItem>> MenuReader::reference(const base::Json& value) {
  if (value.size() != 2) return bad(kNoItemForm);
  auto rid = webhost::decode_u32(value[0]);
  auto kind = webhost::decode_name<ItemKind>(value[1], kItemKindNames);
  if (!rid || !kind) return bad(kNoItemForm);
  auto table = caller_table(call_);
  if (!table) return table.error();
  auto item = (*table)->find_as<MenuItem>(*rid);
  // A kind that differs from the stored one is reported like an unknown id: [7, "Check"] fails
  // with id 7 when 7 is a Submenu. The test for Menu comes after this, so kNotAnItem is given only
  // for a menu that exists.
  if (!item || item->item_kind != *kind) return base::fail(invalid_resource_id(*rid));
  if (*kind == ItemKind::Menu) return base::fail(std::string(kNotAnItem));
  return item;
}

base::Result<std::shared_ptr<MenuItem>> MenuReader::from_options(ItemKind kind,
                                                                 const base::Json& options) {
  if (!options.is_null() && !options.is_object()) {
    return bad(webhost::invalid_type(options, "struct MenuOptions").message);
  }
  // read_predefined dereferences "item" unchecked, so it must be known to be there before build
  // runs. On the path through entry, has_form has already made sure of it.
  if (kind == ItemKind::Predefined && !field(options, "item")) {
    return bad(webhost::missing_field("item").message);
  }
  return build(kind, options);
}

// read_common must come first because read_handler records the item's id. The handler is read
// last, so an item with a bad field adds none of its own; the handlers of a submenu's children
// come before the submenu's.
base::Result<std::shared_ptr<MenuItem>> MenuReader::build(ItemKind kind, const base::Json& fields) {
  auto item = std::make_shared<MenuItem>();
  item->item_kind = kind;
  if (auto read = read_common(*item, fields); !read) return read.error();
  if (auto read = read_kind_fields(*item, fields); !read) return read.error();
  if (auto read = read_handler(*item, fields); !read) return read.error();
  return item;
}

base::Status MenuReader::read_common(MenuItem& item, const base::Json& fields) {
  std::optional<std::string> id;
  std::optional<std::string> text;
  // Decoded for predefined items too, so a malformed id fails there even though a good one is not
  // used.
  if (auto read = text_into(fields, "id", id); !read) return bad(read.message());
  // Predefined items have their text read in read_predefined, after the action is known.
  if (item.item_kind != ItemKind::Predefined) {
    if (auto read = text_into(fields, "text", text); !read) return bad(read.message());
  }
  if (auto read = bool_into(fields, "enabled", item.enabled); !read) return bad(read.message());
  // Predefined items take no id of their own.
  item.id = id && item.item_kind != ItemKind::Predefined ? *id : next_menu_id();
  // A missing text becomes the empty string. A Menu keeps no text, yet a "text" that is not a
  // string has already failed above.
  if (kKindFields[static_cast<std::size_t>(item.item_kind)].text) item.text = text.value_or("");
  return {};
}

base::Status MenuReader::read_kind_fields(MenuItem& item, const base::Json& fields) {
  const KindFields& wanted = kKindFields[static_cast<std::size_t>(item.item_kind)];
  if (item.item_kind == ItemKind::Predefined) return read_predefined(item, fields);
  if (wanted.checked) {
    if (auto read = bool_into(fields, "checked", item.checked); !read) return bad(read.message());
  }
  if (wanted.accelerator) {
    std::optional<std::string> text;
    if (auto read = text_into(fields, "accelerator", text); !read) return bad(read.message());
    if (text) {
      auto accelerator = webhost::parse_accelerator(*text);
      // Passed on as it is, without the command and key that bad() adds.
      if (!accelerator) return accelerator.error();
      item.accelerator = std::move(accelerator).value();
    }
  }
  // The pointer is null both when the kind has no icon and when the page gave none, so one test
  // covers both.
  if (const base::Json* value = wanted.icon ? field(fields, "icon") : nullptr) {
    auto read = icon(*value);
    if (!read) return read.error();
    item.icon = std::move(read).value();
  }
  if (const base::Json* value = wanted.items ? field(fields, "items") : nullptr) {
    // Recursion point for nested submenus. The item being built is not yet in the resource table,
    // so no reference among its children can name it and no cycle can form here.
    auto children = entries(*value);
    if (!children) return children.error();
    item.children = std::move(children).value();
  }
  return {};
}

base::Status MenuReader::read_predefined(MenuItem& item, const base::Json& fields) {
  const base::Json& value = *field(fields, "item");
  std::optional<webhost::AboutMetadata> metadata;
  webhost::PredefinedAction action = webhost::PredefinedAction::About;
  // About may come as an object with that single key, and {"About": null} gives the action without
  // metadata. An object with further keys goes to the name decoder instead.
  if (value.is_object() && value.size() == 1 && value.contains("About")) {
    if (const base::Json* about_value = field(value, "About")) {
      auto read = about(*about_value);
      if (!read) return read.error();
      metadata = std::move(read).value();
    }
  } else {
    auto name = webhost::decode_name<webhost::PredefinedAction>(value, webhost::kPredefinedNames);
    if (!name) return bad(name.message());
    action = *name;
  }
  std::optional<std::string> text;
  if (auto read = text_into(fields, "text", text); !read) return bad(read.message());
  // Must run before the page's text is stored, so that nothing it writes to the item can replace
  // that text. Everything that can fail has been read by now.
  set_predefined(item, action);
  item.about = std::move(metadata);
  if (text) item.text = *text;
  return {};
}

base::Result<webhost::AboutMetadata> MenuReader::about(const base::Json& value) {
  if (!value.is_object()) return bad(webhost::invalid_type(value, "struct AboutMetadata").message);
  webhost::AboutMetadata metadata;
  for (const auto& text : kAboutTexts) {
    if (auto read = text_into(value, text.key, metadata.*text.member); !read) {
      return bad(read.message());
    }
  }
  // Authors are a list, so they are read apart from the table of single texts.
  if (auto read = authors_into(value, metadata.authors); !read) return bad(read.message());
  if (const base::Json* icon_value = field(value, "icon")) {
    auto image = icon_image(*icon_value, kNoImageForm);
    if (!image) return image.error();
    metadata.icon = std::move(image).value();
  }
  return metadata;
}

base::Result<webhost::RgbaImage> MenuReader::icon_image(const base::Json& value,
                                                        std::string_view no_form) const {
  auto image = read_image_value(call_, value);
  // Two layers of failure: an empty outer value means the JSON has no image form and gets the
  // caller's no_form text, while an error inside comes from a recognised form and is returned
  // unchanged. check_icon then sees only images that were read.
  if (!image) return bad(no_form);
  if (!*image) return image->error();
  if (auto usable = check_icon(**image); !usable) return usable.error();
  return std::move(*image).value();
}

base::Status MenuReader::read_handler(const MenuItem& item, const base::Json& fields) {
  const base::Json* value = field(fields, "handler");
  if (!value) return {};
  if (!value->is_string()) return bad(webhost::invalid_type(*value, "a string").message);
  const auto id = bridge::parse_channel_value(value->get_ref<const std::string&>());
  if (!id) return bad("expected a channel value");
  // Binds the channel to the calling web view. Ids chosen by the page may repeat, and the list
  // then keeps each pair in reading order.
  handlers.emplace_back(item.id,
                        bridge::Channel::page(*id, call_.webview(), call_.services().channels));
  return {};
}

base::Result<webhost::MenuIcon> MenuReader::icon(const base::Json& value) {
  // A known name is stored as text, with no image read or checked. Matching is exact, so "add" is
  // not "Add"; any other string goes on to icon_image.
  if (value.is_string() && is_named_icon(value.get_ref<const std::string&>())) {
    return webhost::MenuIcon{value.get<std::string>(), std::nullopt};
  }
  auto image = icon_image(value, kNoIconForm);
  if (!image) return image.error();
  return webhost::MenuIcon{std::nullopt, std::move(image).value()};
}

}  // namespace commands
