// The shared window lifecycle on Win32, against the real Windows API (under wine with a
// virtual display).
#include "platform/win32/win32_window_system.h"
#include "tests/platform/window_lifecycle_cases.h"

namespace lifecycle_cases {
namespace {

struct Win32 {
  static std::unique_ptr<webhost::WindowSystem> open() {
    return opened_system(platform::win32::Win32WindowSystem::open_with({}));
  }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, WindowLifecycleTest, ::testing::Types<Win32>);

}  // namespace
}  // namespace lifecycle_cases
