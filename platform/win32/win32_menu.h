#pragma once
// Native menus made from menu models: HMENU menu bars and pop-ups with mnemonics ("&" is the
// system's own mark), accelerator texts after a tab, check marks, image icons, and the
// accelerator table a window's menu bar binds. Every native menu hands out its own command
// ids, so a bar and a pop-up never mix them up: the bar's come back as WM_COMMAND (from a
// click or an accelerator), a pop-up's as the answer of TrackPopupMenuEx.

#include <windows.h>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "webhost/menu_model.h"
#include "webhost/window_state.h"

namespace platform::win32 {

using EntryActivation = std::function<void(const webhost::MenuEntry&)>;

// One native menu made from a model, which it keeps alive for its entries.
class NativeMenu {
 public:
  enum class Kind { Bar, Popup };
  NativeMenu(std::shared_ptr<const webhost::MenuModel> model, Kind kind);
  ~NativeMenu();
  NativeMenu(const NativeMenu&) = delete;
  NativeMenu& operator=(const NativeMenu&) = delete;

  HMENU handle() const { return menu_; }
  // The accelerators of the bar's items; null for a pop-up or a bar without any.
  HACCEL accelerators() const { return accelerators_; }
  // The entry behind a command id; null for an id of no item.
  const webhost::MenuEntry* entry(UINT command) const;

 private:
  void fill(HMENU menu, const std::vector<webhost::MenuEntry>& entries);
  void append(HMENU menu, const webhost::MenuEntry& entry);
  UINT command_for(const webhost::MenuEntry& entry);

  std::shared_ptr<const webhost::MenuModel> model_;
  Kind kind_;
  HMENU menu_ = nullptr;
  HACCEL accelerators_ = nullptr;
  std::vector<const webhost::MenuEntry*> commands_;  // by command id - kFirstCommand
  std::vector<ACCEL> accelerator_entries_;
  std::vector<HBITMAP> bitmaps_;
};

// The menus of one window: its menu bar and its pop-ups. An activated item calls `activate`
// with its entry; a disabled one does nothing.
class WindowMenus {
 public:
  // `window` is read at each call: the window's handle as it is then.
  WindowMenus(const HWND& window, EntryActivation activate);
  ~WindowMenus();
  WindowMenus(const WindowMenus&) = delete;
  WindowMenus& operator=(const WindowMenus&) = delete;

  // Shows `model` as the window's menu bar and binds its accelerators; null takes both away.
  void set_bar(std::shared_ptr<const webhost::MenuModel> model);
  bool has_bar() const { return bar_ != nullptr; }
  // Shows `model` as a pop-up at `screen` until the user picks an item or dismisses it (the
  // system's menu loop runs meanwhile), then activates the item picked.
  void popup(std::shared_ptr<const webhost::MenuModel> model, POINT screen);
  // A WM_COMMAND of the bar, from a click or an accelerator: activates its entry. False for
  // an id of no item.
  bool command(UINT id);
  // Gives the bar back from the window, which would otherwise destroy it with itself.
  void detach();

 private:
  void activate(const webhost::MenuEntry* entry);

  const HWND& window_;
  EntryActivation activate_;
  std::unique_ptr<NativeMenu> bar_;
};

// Runs a key press through the accelerators of the top-level window it is for; true when it
// became a command and must not be dispatched. Called by the loop for every message.
bool translate_menu_key(MSG& message);

// The virtual-key code of an accelerator's key code ("KeyK", "F5", "ArrowUp"); 0 for none.
WORD virtual_key_of(std::string_view code);

}  // namespace platform::win32
