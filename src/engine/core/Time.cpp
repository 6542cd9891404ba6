#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

namespace {
TimeState& T() { return Engine::Current().Clock(); }
}  // namespace

float Time::Now() { return float(T().inFixedStep ? T().fixedNow : T().now); }
float Time::DeltaTime() { return float(T().inFixedStep ? T().fixedDeltaTime : T().deltaTime); }
float Time::UnscaledTime() { return float(T().unscaledNow); }
float Time::UnscaledDeltaTime() { return float(T().unscaledDeltaTime); }
float Time::FixedTime() { return float(T().fixedNow); }
float Time::FixedDeltaTime() { return float(T().fixedDeltaTime); }
void Time::SetFixedDeltaTime(float seconds) { T().fixedDeltaTime = std::max(seconds, 0.0001f); }
float Time::TimeScale() { return float(T().timeScale); }
void Time::SetTimeScale(float scale) { T().timeScale = std::max(scale, 0.0f); }
float Time::MaximumDeltaTime() { return float(T().maximumDeltaTime); }
void Time::SetMaximumDeltaTime(float seconds) { T().maximumDeltaTime = std::max(seconds, 0.0001f); }
float Time::RealtimeSinceStartup() { return float(T().realtimeSinceStartup); }
int64_t Time::FrameCount() { return T().frameCount; }
bool Time::InFixedTimeStep() { return T().inFixedStep; }
const TimeState& Time::State() { return T(); }

}  // namespace engine
