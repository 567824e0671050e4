#pragma once
// The menu commands, plugin "menu". Menu objects live in the calling web view's resource
// table and are named by [resource id, kind]; kinds are "Menu", "MenuItem", "Predefined",
// "Submenu", "Check" and "Icon".
//
//   new                {kind, options?, handler?}  [rid, id]; options as menu_reader.h reads
//   create_default     {}                          [rid, id] of File, Edit, Window and Help
//   append, prepend    {rid, kind, items}          null
//   insert             {rid, kind, items, position}   null
//   remove             {rid, kind, item: [rid, kind]} null
//   remove_at          {rid, kind, position}       [rid, id, kind] of the child, or null past
//                                                  the end
//   items              {rid, kind}                 [[rid, id, kind], ...]
//   get                {rid, kind, id}             [rid, id, kind] of the first such child, or null
//   popup              {rid, kind, window?, at?}   null; at the position or the cursor
//   set_as_app_menu    {rid}                       [rid, id] of the previous one, or null
//   set_as_window_menu {rid, window?}              [rid, id] of the window's previous menu, or null
//   text, set_text, is_enabled, set_enabled, set_accelerator, set_icon {rid, kind, value?}
//   is_checked, set_checked {rid, checked?}        on check items only
//   set_as_windows_menu_for_nsapp, set_as_help_menu_for_nsapp {rid}  null, nothing else
//
// Objects answered by items, get, remove_at and the set_as_* commands are added to the
// caller's table again under new ids. A command that fails changes no menu.
//
// Failures: "The resource id N is invalid." for an id that the table does not hold with
// that kind; kUnexpectedKind for a container command on an item, or an item command on a
// kind it does not apply to; kNotAChild for remove of an object that is not a child;
// kCycle for adding a container to itself or below itself; insert_past_end(n, size) for an
// insert position past the end; the texts of menu_reader.h and webhost/accelerator.h.

#include <cstddef>
#include <string>
#include <string_view>

#include "commands/command.h"

namespace commands {

inline constexpr std::string_view kUnexpectedKind = "unexpected menu item kind";
inline constexpr std::string_view kNotAChild =
    "menu error: This menu item is not a child of this `Menu` or `Submenu`";
inline constexpr std::string_view kCycle =
    "menu error: a menu cannot be added to itself or to one of its own items";
std::string insert_past_end(std::size_t position, std::size_t size);

// Ids of the default menu's Window and Help submenus.
inline constexpr std::string_view kWindowMenuId = "__corvane_window_menu__";
inline constexpr std::string_view kHelpMenuId = "__corvane_help_menu__";

const Family& menu_family();

}  // namespace commands
