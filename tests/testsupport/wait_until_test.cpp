// A wait that never comes true ends, and says what it gave.

#include <gtest/gtest.h>

#include <chrono>

#include "support/WaitUntil.h"

namespace {

TEST(WaitUntil, AConditionThatNeverHoldsFailsWithinTwiceItsTimeAndSaysHowLongItWaited) {
  const auto start = std::chrono::steady_clock::now();
  ::testing::AssertionResult result = testsupport::WaitUntil([] { return false; }, 0.2);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_FALSE(result);
  EXPECT_GE(took, 0.2);
  EXPECT_LT(took, 0.4 + 0.1);  // at most as much again for a loaded machine, and the last pause
  EXPECT_EQ(std::string(result.message()).rfind("still not so after 0.2 s", 0), 0u) << result.message();
}

TEST(WaitUntil, AConditionThatHoldsAtOnceNeedsNoPause) {
  int asked = 0;
  EXPECT_TRUE(testsupport::WaitUntil([&] { return ++asked > 0; }, 0));
  EXPECT_EQ(asked, 1);
}

}  // namespace
