#include <windows.h>

#include "tests/base/stack_size.h"

namespace base_test {

// The reserved stack of the thread: from its lowest to its highest address.
std::size_t current_stack_size() {
  ULONG_PTR low = 0;
  ULONG_PTR high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  return static_cast<std::size_t>(high - low);
}

}  // namespace base_test
