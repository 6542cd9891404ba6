#include "support/StepUntil.h"

#include <chrono>
#include <thread>

namespace testsupport {

bool StepUntil(engine::Engine& engine, const std::function<bool()>& done, double seconds) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  while (!done()) {
    if (Clock::now() > deadline) return false;
    engine.Step();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace testsupport
