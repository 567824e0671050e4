#pragma once
// One top-level window of the Win32 window system. Geometry, title, the show states and the
// changes of win32_window_changes.h are read back from the system; the settings Win32 has no
// place for stay in the window's record. Its menu bar and pop-ups are native menus
// (win32_menu.h).

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/webview_host.h"
#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_menu.h"
#include "platform/win32/win32_window_changes.h"
#include "webhost/window_lifecycle.h"

namespace platform::win32 {

class Win32WindowSystem;

class Win32Window final : public webhost::LifecycleWindow<HostedWebview> {
 public:
  // Registers the window class all windows share; done once by the window system.
  static base::Status register_class();

  Win32Window(Win32WindowSystem& system, const webhost::WindowAttributes& attributes);
  ~Win32Window() override;
  // Creates the system window (owned by `owner` when set) with the attributes, and shows it
  // unless it starts hidden.
  base::Status create(HWND owner, const webhost::RgbaImage& icon);
  HWND hwnd() const { return hwnd_; }
  Win32WindowSystem& system() const { return system_; }

  // The close request arrives through the message queue (WM_CLOSE).
  void request_close() override;
  void destroy() override;
  base::Result<webhost::Webview*> create_webview(
      const webhost::WindowAttributes& attributes, webhost::WebviewSpec spec,
      std::optional<webhost::WebviewBounds> bounds) override;
  // Native menus (win32_window_menus.cpp).
  void set_menu(std::shared_ptr<const webhost::MenuModel> menu) override;
  void popup_menu(std::shared_ptr<const webhost::MenuModel> menu,
                  std::optional<webhost::PhysicalPosition> at) override;

 private:
  // Title, geometry, scale and the show states are read back from the system.
  void read_back(webhost::WindowState& state) const override;
  base::Status show(const webhost::WindowChange& change) override;
  const webhost::Desktop& desktop() const override { return desktop_; }
  webhost::WindowEvent event(webhost::WindowEvent::Kind kind) const override;
  base::Status take_in(HostedWebview& webview) override;

  static LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  double scale_factor() const;
  DWORD style() const;
  void apply_style();
  void apply_geometry(const webhost::WindowChange& change);
  void apply_show_states(const webhost::WindowChange& change);
  void apply_icon(const webhost::RgbaImage& image);
  void limit_size(MINMAXINFO& limits) const;
  void center();
  void activate_entry(const webhost::MenuEntry& entry);
  void frame_for_client(RECT& frame) const;

  Win32WindowSystem& system_;
  webhost::WindowAttributes attributes_;
  HWND hwnd_ = nullptr;
  Win32Desktop desktop_{hwnd_};
  HICON icon_ = nullptr;
  WindowChanges changes_{hwnd_};
  WindowMenus menus_{hwnd_, [this](const webhost::MenuEntry& entry) { activate_entry(entry); }};
};

}  // namespace platform::win32
