/*
 * Decides which menu each window shows and carries item activations back to the page. Changes to
 * the window menus or the application menu end in show(), which resolves the menu for a label and
 * hands the window a snapshot. The snapshot's callbacks lead back to activate(), which sends the
 * item's id on its channel.
 */
#include "commands/menu/menu_bars.h"

#include "base/json.h"

namespace commands {

MenuBars::MenuBars(webhost::WindowRegistry& windows,
                   std::function<void(std::function<void()>)> later)
    : windows_(windows), later_(std::move(later)) {}

void MenuBars::set_handler(const std::string& id, std::shared_ptr<bridge::Channel> channel) {
  std::lock_guard lock(channels_mutex_);
  channels_[id] = std::move(channel);
}

std::shared_ptr<bridge::Channel> MenuBars::handler(const std::string& id) const {
  std::lock_guard lock(channels_mutex_);
  auto found = channels_.find(id);
  // Answers a shared copy, so the channel stays usable after the lock is released, even if it is
  // replaced meanwhile.
  return found == channels_.end() ? nullptr : found->second;
}

std::shared_ptr<MenuItem> MenuBars::set_window_menu(const std::string& label,
                                                    std::shared_ptr<MenuItem> menu) {
  auto& slot = own_[label];
  // The slot is written even when no such window exists; show() then does nothing.
  auto previous = std::exchange(slot, std::move(menu));
  show(label);
  return previous;
}

std::shared_ptr<MenuItem> MenuBars::set_app_menu(std::shared_ptr<MenuItem> menu) {
  auto previous = std::exchange(app_menu_, std::move(menu));
  refresh();
  return previous;
}

std::shared_ptr<MenuItem> MenuBars::shown_in(std::string_view label) const {
  auto found = own_.find(label);
  return found != own_.end() ? found->second : app_menu_;
}

void MenuBars::window_opened(const std::string& label) {
  if (app_menu_) show(label);
}

void MenuBars::window_closed(std::string_view label) {
  // Without this, a later window with the same label would take over the old menu.
  if (auto found = own_.find(label); found != own_.end()) own_.erase(found);
  if (auto found = showing_.find(label); found != showing_.end()) showing_.erase(found);
}

void MenuBars::refresh() {
  for (const auto& label : windows_.window_labels()) show(label);
}

void MenuBars::show(const std::string& label) {
  webhost::Window* window = windows_.find_window(label);
  if (window == nullptr) return;
  auto menu = shown_in(label);
  if (!menu) {
    // The window's bar is removed only if it was given one; erase answers 0 for a label not in the
    // set.
    if (showing_.erase(label) != 0) window->set_menu(nullptr);
    return;
  }
  showing_.insert(label);
  window->set_menu(snapshot(*menu));
}

void MenuBars::popup(webhost::Window& window, const MenuItem& menu,
                     std::optional<webhost::PhysicalPosition> at) {
  window.popup_menu(snapshot(menu), at);
}

std::shared_ptr<const webhost::MenuModel> MenuBars::snapshot(const MenuItem& menu) {
  // The callbacks hold weak references, so a snapshot kept by a window keeps neither this object
  // nor an item alive, and a late activation does nothing.
  std::weak_ptr<MenuBars> self = weak_from_this();
  auto bind = [self](const std::shared_ptr<MenuItem>& item) -> std::function<void()> {
    return [self, weak_item = std::weak_ptr<MenuItem>(item)] {
      auto bars = self.lock();
      auto target = weak_item.lock();
      if (bars && target) bars->activate(*target);
    };
  };
  return std::make_shared<const webhost::MenuModel>(to_model(menu, bind));
}

void MenuBars::activate(MenuItem& item) {
  if (item.item_kind == ItemKind::Check) {
    item.checked = !item.checked;
    // The menu being activated is still on screen: its new snapshot waits for the loop.
    later_([self = weak_from_this()] {
      if (auto bars = self.lock()) bars->refresh();
    });
  }
  // Looked up by id at activation time, so a channel registered after the snapshot was made is
  // used too.
  if (auto channel = handler(item.id))
    (void)channel->send_json(base::json_text(base::Json(item.id)));
}

void MenuBars::clear() {
  own_.clear();
  app_menu_.reset();
  std::lock_guard lock(channels_mutex_);
  channels_.clear();
}

}  // namespace commands
