#pragma once
// The headless window system: an in-process fake for tests. Windows and web views are
// records that apply change records to their state snapshot as a real backend would; the
// loop runs posted tasks on the calling thread until the last window closes.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "webhost/window_system.h"

namespace platform::headless {

class HeadlessWindowSystem;

// A web view record: what it was created with, its state, the scripts evaluated in it and
// the loads a test plays on it.
class HeadlessWebview final : public webhost::Webview {
 public:
  explicit HeadlessWebview(webhost::WebviewSpec spec);
  const std::string& label() const override { return spec_.label; }
  std::string url() const override { return state_.url; }
  webhost::WebviewState state() const override { return state_; }
  base::Status apply(const webhost::WebviewChange& change) override;
  void evaluate_script(const std::string& script) override { evaluated_.push_back(script); }

  // What the answer to a load of the main frame brings.
  enum class Answer {
    Document,    // a page: the load commits and finishes, and `url` becomes the address
    NoDocument,  // a download or an answer without content: the load ends after starting
  };
  // Plays a load of `url` through the page-load hook, as a web view reports it.
  void load(const std::string& url, Answer answer);

  const webhost::WebviewSpec& spec() const { return spec_; }
  const std::vector<std::string>& evaluated() const { return evaluated_; }
  const std::optional<webhost::Color>& background_color() const { return background_; }
  // Every change applied, in order.
  const std::vector<webhost::WebviewChange>& applied() const { return applied_; }

 private:
  void report(webhost::PageLoadEvent event) const;

  webhost::WebviewSpec spec_;
  webhost::WebviewState state_;
  std::optional<webhost::Color> background_;
  std::vector<webhost::WebviewChange> applied_;
  std::vector<std::string> evaluated_;
};

class HeadlessWindow final : public webhost::Window {
 public:
  HeadlessWindow(HeadlessWindowSystem& system, webhost::WindowAttributes attributes,
                 webhost::RgbaImage icon);

  const std::string& label() const override { return attributes_.label; }
  webhost::WindowState state() const override { return state_; }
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
  void set_menu(std::shared_ptr<const webhost::MenuModel> menu) override {
    menu_ = std::move(menu);
  }
  void popup_menu(std::shared_ptr<const webhost::MenuModel> menu,
                  std::optional<webhost::PhysicalPosition> at) override {
    popups_.push_back({std::move(menu), at});
  }

  const webhost::WindowAttributes& attributes() const { return attributes_; }
  // The menu bar last set; null for none.
  const std::shared_ptr<const webhost::MenuModel>& menu() const { return menu_; }
  // Every pop-up shown, in order: the menu and where (empty: at the cursor).
  struct Popup {
    std::shared_ptr<const webhost::MenuModel> menu;
    std::optional<webhost::PhysicalPosition> at;
  };
  const std::vector<Popup>& popups() const { return popups_; }
  // Every change applied, in order.
  const std::vector<webhost::WindowChange>& applied() const { return applied_; }
  const webhost::RgbaImage& icon() const { return icon_; }
  // The size limits last applied; empty for none.
  const std::optional<webhost::PhysicalSize>& min_inner_size() const { return min_size_; }
  const std::optional<webhost::PhysicalSize>& max_inner_size() const { return max_size_; }
  // Web views in creation order.
  const std::vector<std::unique_ptr<HeadlessWebview>>& webviews() const { return webviews_; }
  HeadlessWebview* webview() const { return webviews_.empty() ? nullptr : webviews_[0].get(); }

 private:
  friend class HeadlessWindowSystem;
  std::unique_ptr<HeadlessWebview> release_webview(std::string_view label);

  HeadlessWindowSystem& system_;
  webhost::WindowAttributes attributes_;
  webhost::WindowState state_;
  webhost::RgbaImage icon_;
  std::optional<webhost::PhysicalSize> min_size_;
  std::optional<webhost::PhysicalSize> max_size_;
  std::vector<webhost::WindowChange> applied_;
  std::vector<std::unique_ptr<HeadlessWebview>> webviews_;
  std::shared_ptr<const webhost::MenuModel> menu_;
  std::vector<Popup> popups_;
};

class HeadlessWindowSystem final : public webhost::WindowSystem {
 public:
  // The desktop the fake places windows on, for centring.
  static constexpr webhost::PhysicalSize kDesktop = {1920, 1080};
  // Where the fake's mouse cursor rests.
  static constexpr webhost::PhysicalPoint kCursor = {100, 200};

  base::Result<webhost::Window*> create_window(const webhost::WindowAttributes& attributes,
                                               const webhost::RgbaImage& icon) override;
  int run(webhost::LoopHandler& handler) override;
  void post(std::function<void()> task) override;

  // Windows currently open, in creation order.
  std::vector<HeadlessWindow*> windows() const;
  HeadlessWindow* find(std::string_view label) const;

  // The window's close button: a close request the application may keep.
  void close(HeadlessWindow* window);
  // Reports the destruction of the window's web views and then of the window, and frees it.
  void destroy(HeadlessWindow* window);
  void report_webview_destroyed(const std::string& label);

 private:
  std::function<void()> next_task();
  bool report(const webhost::WindowEvent& event);

  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::unique_ptr<HeadlessWindow>> windows_;
  webhost::LoopHandler* handler_ = nullptr;
  bool running_ = false;
};

}  // namespace platform::headless
