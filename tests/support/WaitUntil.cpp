#include "support/WaitUntil.h"

#include <thread>

namespace testsupport {

std::chrono::steady_clock::time_point After(double seconds) {
  using Clock = std::chrono::steady_clock;
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

::testing::AssertionResult WaitUntil(const std::function<bool()>& done, double seconds,
                                     std::chrono::microseconds pause) {
  const auto deadline = After(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return ::testing::AssertionFailure() << "still not so after " << seconds << " s of wall-clock time";
    }
    std::this_thread::sleep_for(pause);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport
