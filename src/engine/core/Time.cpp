/*
 * Answers queries about time from the current engine's TimeState, which T() looks up afresh on
 * each call, so no clock value is cached here. Apart from State(), the accessors first give a Lua
 * replacement its chance and then read or write the state, narrowing doubles to float. The three
 * setters clamp before they store, and Bind exposes the same functions as static properties.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

namespace {
TimeState& T() { return Engine::Current().Clock(); }
}  // namespace

float Time::Now() {
  HOTFIX_STATIC(Now);
  // Inside a fixed step the fixed clock stands in, so code shared by both kinds of update can call
  // one function.
  return float(T().inFixedStep ? T().fixedNow : T().now);
}
float Time::DeltaTime() {
  HOTFIX_STATIC(DeltaTime);
  // With the default state this gives 0.02 inside a fixed step.
  return float(T().inFixedStep ? T().fixedDeltaTime : T().deltaTime);
}
float Time::UnscaledTime() {
  HOTFIX_STATIC(UnscaledTime);
  return float(T().unscaledNow);
}
float Time::UnscaledDeltaTime() {
  HOTFIX_STATIC(UnscaledDeltaTime);
  return float(T().unscaledDeltaTime);
}
float Time::FixedTime() {
  HOTFIX_STATIC(FixedTime);
  return float(T().fixedNow);
}
float Time::FixedDeltaTime() {
  HOTFIX_STATIC(FixedDeltaTime);
  return float(T().fixedDeltaTime);
}
void Time::SetFixedDeltaTime(float seconds) {
  HOTFIX_STATIC(SetFixedDeltaTime, seconds);
  // The floor keeps the step above zero: 0 and -1 are both stored as 0.0001.
  T().fixedDeltaTime = std::max(seconds, 0.0001f);
}
float Time::TimeScale() {
  HOTFIX_STATIC(TimeScale);
  return float(T().timeScale);
}
void Time::SetTimeScale(float scale) {
  HOTFIX_STATIC(SetTimeScale, scale);
  // Zero is allowed here, unlike in the two duration setters: -2 becomes 0, while 0.5 is kept.
  T().timeScale = std::max(scale, 0.0f);
}
float Time::MaximumDeltaTime() {
  HOTFIX_STATIC(MaximumDeltaTime);
  return float(T().maximumDeltaTime);
}
void Time::SetMaximumDeltaTime(float seconds) {
  HOTFIX_STATIC(SetMaximumDeltaTime, seconds);
  // The same floor as for the fixed step, so the cap on a frame's length cannot be set to zero.
  T().maximumDeltaTime = std::max(seconds, 0.0001f);
}
float Time::RealtimeSinceStartup() {
  HOTFIX_STATIC(RealtimeSinceStartup);
  return float(T().realtimeSinceStartup);
}
int64_t Time::FrameCount() {
  HOTFIX_STATIC(FrameCount);
  return T().frameCount;
}
bool Time::InFixedTimeStep() {
  HOTFIX_STATIC(InFixedTimeStep);
  return T().inFixedStep;
}
// Returns a reference, not a snapshot, so a caller who keeps it sees later changes to the clocks.
const TimeState& Time::State() { return T(); }

void Time::Bind(reflect::ClassBuilder<Time>& c) {
  c.Namespace("Engine").Doc("The engine's clocks, in seconds: scaled game time unless named unscaled.");
  c.StaticProperty("time", &Time::Now).Doc("the scaled game clock (the fixed clock during fixed steps)");
  c.StaticProperty("deltaTime", &Time::DeltaTime).Doc("the scaled duration of the last frame (the fixed step during fixed steps)");
  c.StaticProperty("unscaledTime", &Time::UnscaledTime);
  c.StaticProperty("unscaledDeltaTime", &Time::UnscaledDeltaTime);
  c.StaticProperty("fixedTime", &Time::FixedTime);
  c.StaticProperty("fixedDeltaTime", &Time::FixedDeltaTime, &Time::SetFixedDeltaTime);
  c.StaticProperty("timeScale", &Time::TimeScale, &Time::SetTimeScale).Doc("negative values are clamped to 0");
  c.StaticProperty("maximumDeltaTime", &Time::MaximumDeltaTime, &Time::SetMaximumDeltaTime);
  c.StaticProperty("realtimeSinceStartup", &Time::RealtimeSinceStartup);
  c.StaticProperty("frameCount", &Time::FrameCount);
  c.StaticProperty("inFixedTimeStep", &Time::InFixedTimeStep);
}

}  // namespace engine
