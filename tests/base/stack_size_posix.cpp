/*
 * Asks pthreads for the attributes of the running thread and returns their stack size in bytes.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include "tests/base/stack_size.h"

namespace base_test {

std::size_t current_stack_size() {
  pthread_attr_t attributes;
  EXPECT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
  std::size_t size = 0;
  pthread_attr_getstacksize(&attributes, &size);
  // The attributes can own memory, so they are destroyed after use.
  pthread_attr_destroy(&attributes);
  return size;
}

}  // namespace base_test
