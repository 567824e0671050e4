#pragma once
// The window changes Win32 shows beyond title, geometry, frame and the show states: full
// screen, stacking below others, the taskbar button (skipping it, progress, overlay icon),
// attention, the frame's theme and backdrop, the cursor over the window, content protection,
// mouse pass-through and system move and resize drags; and what the system shows of them.
//
// The taskbar's progress and overlay icon go through the shell's ITaskbarList3 and the
// backdrops through DWM attributes (mica, tabbed) or the composition attribute (blur,
// acrylic): where the system lacks one of these, the change is kept in the window's record
// and shows nothing. A badge count has no place on Windows and is kept the same way.

#include <windows.h>

#include <optional>

#include "webhost/window_state.h"

struct ITaskbarList3;

namespace platform::win32 {

// What a window shows behind its content for an effects record: the first effect of the
// record that Windows has, with the theme it forces and its tint.
struct Backdrop {
  enum class Kind { Mica, Tabbed, Blur, Acrylic };
  Kind kind = Kind::Mica;
  std::optional<webhost::Theme> theme;  // mica and tabbed forced dark or light
  webhost::Color tint;                  // blur and acrylic
  bool operator==(const Backdrop&) const = default;
};
// The tint of blur and acrylic when the record gives no colour: a dim grey at half opacity.
inline constexpr webhost::Color kDefaultTint{32, 32, 32, 128};
std::optional<Backdrop> backdrop_for(const webhost::WindowEffects& effects);

// Whether the system's apps are set to the dark theme (the user's personalization setting).
bool system_prefers_dark();

class WindowChanges {
 public:
  // `window` is read at each call: the window's handle as it is then.
  explicit WindowChanges(const HWND& window);
  ~WindowChanges();
  WindowChanges(const WindowChanges&) = delete;
  WindowChanges& operator=(const WindowChanges&) = delete;

  // Shows the extended styles `change` sets (a tool window, mouse pass-through), which change
  // the frame around the client area: before the window's geometry is set.
  void show_styles(const webhost::WindowChange& change);
  // Shows the rest of what `change` sets of the members handled here. `recorded` is the
  // window's record with the change already in it. Full screen expects the frame's style to be
  // set already.
  void show(const webhost::WindowChange& change, const webhost::WindowState& recorded);
  // Overwrites the members the system shows: full screen, the taskbar button, protection,
  // pass-through, the cursor confinement and the theme.
  void read_back(webhost::WindowState& state) const;
  // Takes part in the window's messages: the cursor's shape, the confinement following the
  // window, staying at the bottom, and the system theme. True when `result` is the answer.
  bool handle(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
  // After a WM_SETTINGCHANGE: true when the theme the window shows changed with the system's.
  bool theme_changed(LPARAM lparam);

 private:
  void show_fullscreen(bool on);
  void show_stacking(const webhost::WindowChange& change);
  void show_taskbar(const webhost::WindowChange& change);
  void show_theme(const webhost::WindowChange& change);
  void show_effects(const std::optional<webhost::WindowEffects>& effects);
  void show_cursor(const webhost::WindowChange& change, const webhost::WindowState& recorded);
  void show_requests(const webhost::WindowChange& change);
  void show_pass_through(bool on);
  void confine_cursor();
  void show_frame_theme();
  bool dark() const;
  ITaskbarList3* taskbar();

  const HWND& window_;
  std::optional<WINDOWPLACEMENT> windowed_;  // where the window was before full screen
  bool bottom_ = false;
  bool grab_ = false;
  HCURSOR cursor_ = nullptr;  // null: the cursor is hidden over the client area
  std::optional<webhost::Theme> forced_theme_;
  std::optional<webhost::Theme> backdrop_theme_;
  bool shown_dark_ = false;
  webhost::ProgressStatus progress_status_ = webhost::ProgressStatus::None;
  std::uint64_t progress_ = 0;
  HICON overlay_ = nullptr;
  ITaskbarList3* taskbar_ = nullptr;
  bool taskbar_tried_ = false;
  bool com_started_ = false;
};

}  // namespace platform::win32
