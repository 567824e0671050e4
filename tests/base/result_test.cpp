/*
 * Checks that a `Result` carries either a move-only value or an error text, and that a default
 * `Status` means success.
 */
#include "base/result.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

base::Result<std::unique_ptr<int>> make(bool good) {
  if (good) return std::make_unique<int>(7);
  return base::fail("no value");
}

TEST(Result, CarriesMoveOnlyValueOrErrorText) {
  auto good = make(true);
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(**good, 7);
  // A `unique_ptr` cannot be copied, so the value must be moved out of the result.
  auto taken = std::move(good).value();
  EXPECT_EQ(*taken, 7);

  auto bad = make(false);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.message(), "no value");

  base::Status status = base::fail("broken");
  EXPECT_FALSE(status);
  EXPECT_EQ(status.message(), "broken");
  EXPECT_TRUE(base::Status{});
}

}  // namespace
