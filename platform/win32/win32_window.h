#pragma once
// One top-level window of the Win32 window system. Geometry, title and the show states are
// read back from the system; the settings Win32 has no place for are kept as they were set.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "webhost/window_system.h"

namespace platform::win32 {

class Win32WindowSystem;

class Win32Window final : public webhost::Window {
 public:
  // Registers the window class all windows share; done once by the window system.
  static base::Status register_class();

  Win32Window(Win32WindowSystem& system, const webhost::WindowAttributes& attributes);
  ~Win32Window() override;
  // Creates the system window (owned by `owner` when set) with the attributes, and shows it
  // unless it starts hidden.
  base::Status create(HWND owner, const webhost::RgbaImage& icon);
  HWND hwnd() const { return hwnd_; }

  const std::string& label() const override { return attributes_.label; }
  webhost::WindowState state() const override;
  base::Status apply(const webhost::WindowChange& change) override;
  void request_close() override;
  void destroy() override;
  base::Result<webhost::Webview*> create_webview(
      const webhost::WindowAttributes& attributes, webhost::WebviewSpec spec,
      std::optional<webhost::WebviewBounds> bounds) override;
  void close_webview(std::string_view label) override;
  base::Status adopt_webview(webhost::Window& from, std::string_view label) override;
  std::vector<webhost::Monitor> monitors() const override;
  std::optional<webhost::Monitor> current_monitor() const override;
  std::optional<webhost::Monitor> primary_monitor() const override;
  webhost::PhysicalPoint cursor_position() const override;

 private:
  static LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  void report(webhost::WindowEvent::Kind kind);
  double scale_factor() const;
  DWORD style() const;
  void apply_style();
  void apply_geometry(const webhost::WindowChange& change);
  void apply_show_states(const webhost::WindowChange& change);
  void apply_icon(const webhost::RgbaImage& image);
  void limit_size(MINMAXINFO& limits) const;
  void centre();

  Win32WindowSystem& system_;
  webhost::WindowAttributes attributes_;
  HWND hwnd_ = nullptr;
  HICON icon_ = nullptr;
  webhost::WindowState recorded_;  // the settings kept as set
  std::vector<std::unique_ptr<webhost::Webview>> webviews_;
};

}  // namespace platform::win32
