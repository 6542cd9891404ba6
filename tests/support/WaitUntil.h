#pragma once
// Bounded waits for tests: poll a condition until it holds or the wall-clock time runs
// out. The result is a gtest assertion result, so ASSERT_TRUE(WaitUntil(...)) names the
// awaited condition (its expression) and says how long it was given.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace testsupport {

// Success as soon as `done` holds (it is asked first, then once per `pause`); failure
// after `seconds` of wall-clock time.
::testing::AssertionResult WaitUntil(const std::function<bool()>& done, double seconds = 10,
                                     std::chrono::microseconds pause = std::chrono::milliseconds(1));

// The steady-clock time `seconds` from now.
std::chrono::steady_clock::time_point After(double seconds);

}  // namespace testsupport
