/*
 * Tests `done` before each frame, so a condition that already holds steps nothing, and adds the
 * frame count only to a failure.
 */
#include "support/StepUntil.h"

namespace testsupport {

::testing::AssertionResult StepUntil(engine::Engine& engine, const std::function<bool()>& done, double seconds) {
  int frames = 0;
  auto result = WaitUntil(
      [&] {
        if (done()) return true;
        engine.Step();
        ++frames;
        return false;
      },
      seconds, std::chrono::microseconds(200));
  if (!result) result << ", " << frames << " frames stepped";
  return result;
}

}  // namespace testsupport
