/*
 * Polls a condition against a steady-clock deadline that grows by the time the calling thread sat
 * runnable without a CPU. The kernel's running total is sampled at the start and again only once
 * the current deadline has passed; the difference belongs to this wait. Without that total both
 * samples are zero and the plain deadline applies.
 */
#include "support/WaitUntil.h"

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <thread>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

Clock::duration Seconds(double seconds) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// How long this thread has been runnable but waiting for a CPU, from the kernel's
// scheduler statistics; zero where the kernel keeps none.
Clock::duration TimeKeptOffTheCpu() {
  std::ifstream in("/proc/thread-self/schedstat");
  unsigned long long running = 0, waiting = 0;
  if (!(in >> running >> waiting)) return {};
  return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(waiting));
}

}  // namespace

std::chrono::steady_clock::time_point After(double seconds) { return Clock::now() + Seconds(seconds); }

std::string SecondsText(double seconds) {
  std::ostringstream text;
  // Three significant digits, not decimals: 12.345 becomes "12.3 s".
  text << std::setprecision(3) << seconds << " s";
  return text.str();
}

::testing::AssertionResult WaitUntil(const std::function<bool()>& done, double seconds,
                                     std::chrono::microseconds pause) {
  const Clock::duration given = Seconds(seconds);
  const Clock::time_point start = Clock::now();
  const Clock::duration offCpuAtStart = TimeKeptOffTheCpu();
  Clock::duration stretch{};
  // Asked before the clock is read, so a wait of 0 s can still succeed.
  while (!done()) {
    const Clock::time_point now = Clock::now();
    // With 10 s given and 3 s off the CPU, the first overrun moves the deadline to 13 s; passing
    // that samples again, and the cap keeps it within 20 s.
    if (now > start + given + stretch) {
      // Read only here: the statistics cost a file read.
      stretch = std::min(given, TimeKeptOffTheCpu() - offCpuAtStart);
      if (now > start + given + stretch) {
        auto failure = ::testing::AssertionFailure() << "still not so after " << SecondsText(seconds);
        const double offCpu = std::chrono::duration<double>(stretch).count();
        if (offCpu >= 0.1) failure << " (and " << SecondsText(offCpu) << " more that a loaded machine kept the test off the CPU)";
        return failure;
      }
    }
    std::this_thread::sleep_for(pause);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport
