// The shared window lifecycle on GTK, on the display the test runs with (a private Xvfb,
// tests/platform/with_display.py).
#include "platform/gtk/gtk_window_system.h"
#include "tests/platform/window_lifecycle_cases.h"

namespace lifecycle_cases {
namespace {

struct Gtk {
  static std::unique_ptr<webhost::WindowSystem> open() {
    return opened_system(platform::gtk::GtkWindowSystem::open());
  }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Gtk, WindowLifecycleTest, ::testing::Types<Gtk>);

}  // namespace
}  // namespace lifecycle_cases
