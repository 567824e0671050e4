#pragma once
// The stack size of the calling thread as the system reports it (one unit per platform).

#include <cstddef>

namespace base_test {

std::size_t current_stack_size();

}  // namespace base_test
