// The shared window lifecycle on the headless fake.
#include "platform/headless/headless_window_system.h"
#include "tests/platform/window_lifecycle_cases.h"

namespace lifecycle_cases {
namespace {

struct Headless {
  static std::unique_ptr<webhost::WindowSystem> open() {
    return std::make_unique<platform::headless::HeadlessWindowSystem>();
  }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Headless, WindowLifecycleTest, ::testing::Types<Headless>);

}  // namespace
}  // namespace lifecycle_cases
