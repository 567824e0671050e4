#pragma once
// Reads the menu values a page gives into new menu objects: item entries, the options of
// `new`, icons, predefined items and About metadata.
//
// An item entry is tried against these forms in order; the first that fits is taken:
//   [resource id, kind]                      an existing object of the caller's table
//   {item, text?}                            a predefined item
//   {text, checked, handler?, id?, enabled?, accelerator?}        a check item
//   {text, icon, handler?, id?, enabled?, accelerator?}           an icon item
//   {text, items, id?, enabled?, icon?}      a submenu (items nested)
//   {text, handler?, id?, enabled?, accelerator?}                 a plain item
// A value of no form fails with the argument error of kNoItemForm.
//
// Failure texts: argument errors ("invalid args `KEY` for command `COMMAND`: ...") for
// values of the wrong form or type; "The resource id N is invalid." for a reference to
// nothing or to another kind; kNotAnItem for a Menu named as an item; the accelerator texts
// of webhost/accelerator.h; the icon check's texts (commands/image/icon_check.h) for an image
// icon (of an icon item, a submenu or About) whose bytes do not fit its size.
//
// Nothing the reader makes is attached to any menu, and the channels it reads are kept in
// `handlers` rather than registered, so a command that fails part way changes nothing.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "bridge/channel.h"
#include "commands/call.h"
#include "commands/menu/menu_item.h"

namespace commands {

inline constexpr std::string_view kNoItemForm =
    "data did not match any item form: an existing item [rid, kind], or a predefined, check, "
    "icon, submenu or plain item payload";
inline constexpr std::string_view kNoIconForm =
    "data did not match any icon form: the name of a system icon or an image";
inline constexpr std::string_view kNotAnItem = "menu error: a Menu cannot be an item of a menu";

// The named system icons an icon value may give as a string.
bool is_named_icon(std::string_view name);

class MenuReader {
 public:
  // `key` names the argument being read in error texts.
  MenuReader(const Call& call, std::string key) : call_(call), key_(std::move(key)) {}

  // An array of item entries.
  base::Result<std::vector<std::shared_ptr<MenuItem>>> entries(const base::Json& value);
  base::Result<std::shared_ptr<MenuItem>> entry(const base::Json& value);
  // A new object of `kind` from the options of `new` (an object, or null for none).
  base::Result<std::shared_ptr<MenuItem>> from_options(ItemKind kind, const base::Json& options);
  base::Result<webhost::MenuIcon> icon(const base::Json& value);

  // Channels read with the objects, by menu id, in the order read.
  std::vector<std::pair<std::string, std::shared_ptr<bridge::Channel>>> handlers;

 private:
  base::Error bad(std::string_view reason) const;
  base::Result<std::shared_ptr<MenuItem>> reference(const base::Json& value);
  base::Result<std::shared_ptr<MenuItem>> build(ItemKind kind, const base::Json& fields);
  base::Status read_common(MenuItem& item, const base::Json& fields);
  base::Status read_kind_fields(MenuItem& item, const base::Json& fields);
  base::Status read_predefined(MenuItem& item, const base::Json& fields);
  base::Status read_handler(const MenuItem& item, const base::Json& fields);
  base::Result<webhost::AboutMetadata> about(const base::Json& value);
  // An image that becomes an icon, refused with the icon check's texts when its bytes do not
  // fit its size; `no_form` is the reason given for a value of no image form.
  base::Result<webhost::RgbaImage> icon_image(const base::Json& value,
                                              std::string_view no_form) const;

  const Call& call_;
  std::string key_;
};

}  // namespace commands
