#pragma once
// Bounded waits for tests: poll a condition until it holds or the time runs out. The
// result is a gtest assertion result, so ASSERT_TRUE(WaitUntil(...)) names the awaited
// condition (its expression) and says how long it was given.
//
// The time is the wall clock's, except that time the machine kept the waiting thread
// off the CPU (runnable, but other processes ran) is added on, up to as much again: a
// loaded machine stretches a wait, a stuck condition still fails within twice its time.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace testsupport {

// Success as soon as `done` holds (it is asked first, then once per `pause`); failure
// once `seconds` have passed as above.
::testing::AssertionResult WaitUntil(const std::function<bool()>& done, double seconds = 10,
                                     std::chrono::microseconds pause = std::chrono::milliseconds(1));

// The steady-clock time `seconds` from now.
std::chrono::steady_clock::time_point After(double seconds);

// "0.2 s": a time for a failure message (gtest's messages print every digit of a double).
std::string SecondsText(double seconds);

}  // namespace testsupport
