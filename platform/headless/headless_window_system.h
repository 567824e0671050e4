#pragma once
// The headless window system: an in-process fake for tests. Windows and web views are
// records that apply change records to their state snapshot as a real backend would, and the
// windows go through the lifecycle every backend shares.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "webhost/web_process_ends.h"
#include "webhost/window_lifecycle.h"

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
  // Plays the end of the web process under the page as a web view handles it: the line on
  // standard error, the hook, then a load of the same address again or, once the process
  // keeps ending, the page that says why instead (shown_page()).
  void end_web_process(webhost::WebProcessEnd end);

  const webhost::WebviewSpec& spec() const { return spec_; }
  const std::vector<std::string>& evaluated() const { return evaluated_; }
  const std::optional<webhost::Color>& background_color() const { return background_; }
  // Every change applied, in order (a refused one is not).
  const std::vector<webhost::WebviewChange>& applied() const { return applied_; }
  // The page shown instead of a page whose process kept ending; empty until then.
  const std::string& shown_page() const { return shown_page_; }

 private:
  void report(webhost::PageLoadEvent event) const;

  webhost::WebviewSpec spec_;
  webhost::WebviewState state_;
  std::optional<webhost::Color> background_;
  std::vector<webhost::WebviewChange> applied_;
  std::vector<std::string> evaluated_;
  webhost::WebProcessEnds process_ends_;
  std::string shown_page_;
};

// A window record: its state is the recorded state of every backend, with the geometry the
// fake gives it (centring on kDesktop, a scale factor of 1).
class HeadlessWindow final : public webhost::LifecycleWindow<HeadlessWebview> {
 public:
  HeadlessWindow(HeadlessWindowSystem& system, webhost::WindowAttributes attributes,
                 webhost::RgbaImage icon);

  // The close button: a close request the application may keep.
  void request_close() override { on_close_request(); }
  // Reports the destruction of the web views and then of the window, and frees it.
  void destroy() override { on_destroyed(); }
  base::Result<webhost::Webview*> create_webview(
      const webhost::WindowAttributes& attributes, webhost::WebviewSpec spec,
      std::optional<webhost::WebviewBounds> bounds) override;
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

 private:
  // The record is all the fake has: nothing is read back.
  void read_back(webhost::WindowState&) const override {}
  base::Status show(const webhost::WindowChange& change) override;
  const webhost::Desktop& desktop() const override;

  webhost::WindowAttributes attributes_;
  webhost::RgbaImage icon_;
  std::optional<webhost::PhysicalSize> min_size_;
  std::optional<webhost::PhysicalSize> max_size_;
  std::vector<webhost::WindowChange> applied_;
  std::shared_ptr<const webhost::MenuModel> menu_;
  std::vector<Popup> popups_;
};

// The loop runs posted tasks on the calling thread until the last window is gone, or until
// there is neither a window nor a task left.
class HeadlessWindowSystem final : public webhost::WindowLifecycle {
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

 private:
  // The loop looks at running() after every task.
  void stop_loop() override {}
  bool has_work() const;
  std::function<void()> next_task();

  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;  // guarded by mutex_
};

}  // namespace platform::headless
