// The one-shot timer fires once on its own thread, and a restart or stop before it fires
// replaces or cancels the pending shot.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "services/OneShotTimer.h"
#include "support/WaitUntil.h"

using services::OneShotTimer;

namespace {

using namespace std::chrono_literals;

TEST(OneShotTimerTest, FiresOnceOnItsOwnThreadAndThenIsNoLongerEnabled) {
  std::atomic<int> fired{0};
  std::atomic<bool> onCaller{false};
  const auto caller = std::this_thread::get_id();
  OneShotTimer timer([&] {
    onCaller = std::this_thread::get_id() == caller;
    ++fired;
  });
  EXPECT_FALSE(timer.Enabled());
  timer.Start(5);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 5);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return fired == 1; }));
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(fired.load(), 1);
  EXPECT_FALSE(onCaller.load());
  EXPECT_FALSE(timer.Enabled());
}

TEST(OneShotTimerTest, StopCancelsAndRestartReplacesThePendingShot) {
  std::atomic<int> fired{0};
  OneShotTimer timer([&] { ++fired; });
  // Long enough that a loaded machine cannot run past the due time between the two calls.
  timer.Start(300);
  timer.Stop();
  EXPECT_FALSE(timer.Enabled());
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(fired.load(), 0);

  auto started = std::chrono::steady_clock::now();
  timer.Start(10000);
  timer.Start(10);  // the later delay wins
  ASSERT_TRUE(testsupport::WaitUntil([&] { return fired == 1; }));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5000ms);
}

TEST(OneShotTimerTest, TheCallbackMayRestartItsTimer) {
  std::atomic<int> fired{0};
  OneShotTimer* self = nullptr;
  OneShotTimer timer([&] {
    if (++fired < 3) self->Start(1);
  });
  self = &timer;
  timer.Start(1);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return fired == 3; }));
}

}  // namespace
