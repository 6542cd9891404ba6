#pragma once
// The engine's clocks. `Now` is the scaled game clock, `DeltaTime` the scaled duration of
// the last frame (the fixed step while fixed steps run); unscaled clocks ignore the time
// scale. Headless runs use a simulated clock that advances a set frame time per frame, so
// a run replays identically; real-time runs measure the wall clock.

#include <cstdint>

#include "engine/reflect/Script.h"

namespace engine {

struct TimeState {
  double now = 0;             // scaled game time
  double deltaTime = 0;       // scaled frame time
  double unscaledNow = 0;
  double unscaledDeltaTime = 0;
  double fixedNow = 0;        // scaled time of the last fixed step
  double fixedDeltaTime = 0.02;
  double maximumDeltaTime = 1.0 / 3.0;  // longer frames are clamped to this
  double timeScale = 1;
  double realtimeSinceStartup = 0;
  int64_t frameCount = 0;     // 1 during the first frame
  bool inFixedStep = false;
};

// Read access to the current engine's clocks from anywhere on the main thread.
class Time {
  SCRIPT_CLASS(Time)

 public:
  static float Now();
  static float DeltaTime();
  static float UnscaledTime();
  static float UnscaledDeltaTime();
  static float FixedTime();
  static float FixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float TimeScale();
  static void SetTimeScale(float scale);  // negative values are clamped to 0
  static float MaximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
  static float RealtimeSinceStartup();
  static int64_t FrameCount();
  static bool InFixedTimeStep();
  static const TimeState& State();
};

}  // namespace engine
