#pragma once
// The menu state of a running application: the menu channel table (menu id to the channel
// that receives the activations of items with that id), the menu each window shows as its
// own, and the application menu, which every window without a menu of its own shows.
//
// Windows render snapshots of their menus (commands/menu/menu_item.h to_model). After a
// command changes any menu object it calls refresh(), which hands every window showing a
// menu a new snapshot. Activations arrive on the loop thread: a check item flips its mark,
// then the item's id is sent as a JSON string on the channel registered for it, if any.
//
// Used on the loop thread, except the channel table, which has its own lock (it is taken
// only to look an id up or to store a channel, never while sending).

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "bridge/channel.h"
#include "commands/menu/menu_item.h"
#include "webhost/window_registry.h"

namespace commands {

class MenuBars : public std::enable_shared_from_this<MenuBars> {
 public:
  // `later` runs work after the current GTK signal or call (commands::WindowHost::later).
  MenuBars(webhost::WindowRegistry& windows, std::function<void(std::function<void()>)> later);

  // Stores `channel` under `id`, replacing a channel stored before.
  void set_handler(const std::string& id, std::shared_ptr<bridge::Channel> channel);
  std::shared_ptr<bridge::Channel> handler(const std::string& id) const;

  // Makes `menu` the window's own menu and shows it; answers the window's previous own menu.
  std::shared_ptr<MenuItem> set_window_menu(const std::string& label,
                                            std::shared_ptr<MenuItem> menu);
  // Makes `menu` the application menu and shows it in every window without a menu of its
  // own; answers the previous application menu.
  std::shared_ptr<MenuItem> set_app_menu(std::shared_ptr<MenuItem> menu);
  // The menu the window shows: its own, else the application menu; null for none.
  std::shared_ptr<MenuItem> shown_in(std::string_view label) const;

  // A new window shows the application menu; a closed one lets its menu go.
  void window_opened(const std::string& label);
  void window_closed(std::string_view label);
  // Hands every window that shows a menu a new snapshot of it.
  void refresh();
  // Shows `menu` as a pop-up in the window, at `at` in its client area or at the cursor.
  void popup(webhost::Window& window, const MenuItem& menu,
             std::optional<webhost::PhysicalPosition> at);

  // What the user's activation of `item` does; public for the headless tests.
  void activate(MenuItem& item);
  // Lets every menu and channel go (the application ends).
  void clear();

 private:
  std::shared_ptr<const webhost::MenuModel> snapshot(const MenuItem& menu);
  void show(const std::string& label);

  webhost::WindowRegistry& windows_;
  std::function<void(std::function<void()>)> later_;
  std::map<std::string, std::shared_ptr<MenuItem>, std::less<>> own_;
  std::shared_ptr<MenuItem> app_menu_;
  // Windows that were handed a menu bar, so that one taken away is removed there too.
  std::set<std::string, std::less<>> showing_;
  mutable std::mutex channels_mutex_;
  std::map<std::string, std::shared_ptr<bridge::Channel>, std::less<>> channels_;
};

}  // namespace commands
