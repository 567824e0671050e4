// A thread the system refuses to start. Only POSIX systems refuse a tiny stack; Windows rounds
// any request up to its smallest stack, so this runs on Linux only.
#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

#include "base/thread.h"

namespace {

TEST(Thread, ReportsTheSystemErrorWhenItCannotStart) {
  bool ran = false;
  // Below the smallest stack the system accepts.
  auto thread = base::Thread::spawn("tiny", 1, [&] { ran = true; });
  ASSERT_FALSE(thread.ok());
  EXPECT_EQ(thread.message(), std::generic_category().message(EINVAL));

  auto value = base::run_on_thread<int>("tiny", 1, [] { return 1; });
  EXPECT_FALSE(value.ok());
  EXPECT_FALSE(ran);
}

}  // namespace
