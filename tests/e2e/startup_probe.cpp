// A test-only program: the real start-up with one step made to fail, so the tests can
// prove how each start-up failure ends the process. Never installed.
//   startup_probe context   the context builder fails
//   startup_probe build     the window system cannot be opened
//   startup_probe windows   creating the configured windows fails

#include <cstdio>
#include <string_view>

#include "app/startup.h"
#include "base/thread.h"
#include "platform/gtk/gtk_window_system.h"

namespace {

class FailingWindows final : public webhost::WindowSystem {
 public:
  explicit FailingWindows(std::unique_ptr<webhost::WindowSystem> real) : real_(std::move(real)) {}
  base::Result<webhost::Window*> create_window(const webhost::WindowAttributes&,
                                               const webhost::RgbaImage&) override {
    return base::fail("forced window failure");
  }
  int run(webhost::LoopHandler& handler) override { return real_->run(handler); }
  void post(std::function<void()> task) override { real_->post(std::move(task)); }

 private:
  std::unique_ptr<webhost::WindowSystem> real_;
};

}  // namespace

int main(int argc, char** argv) {
  base::set_current_thread_name("main");
  std::string_view failure = argc > 1 ? argv[1] : "";
  app::StartupSteps steps{.open_window_system = &platform::gtk::GtkWindowSystem::open};
  if (failure == "context") {
    steps.build_context = []() -> base::Result<app::Context> {
      return base::fail("forced context failure");
    };
  } else if (failure == "build") {
    steps.open_window_system = []() -> base::Result<std::unique_ptr<webhost::WindowSystem>> {
      return base::fail("forced build failure");
    };
  } else if (failure == "windows") {
    steps.open_window_system = []() -> base::Result<std::unique_ptr<webhost::WindowSystem>> {
      auto real = platform::gtk::GtkWindowSystem::open();
      if (!real) return real.error();
      return std::unique_ptr<webhost::WindowSystem>(new FailingWindows(std::move(real).value()));
    };
  } else {
    std::fprintf(stderr, "usage: startup_probe context|build|windows\n");
    return 2;
  }
  app::run_startup(steps);
}
