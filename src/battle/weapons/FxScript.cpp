/*
 * Flies an effect in a straight line by handing each frame to the one flight held in _fly. MoveDir
 * and MoveTargetPos place and turn the node first and then build the flight, replacing a running
 * one. A flight along a direction goes on until it is replaced or dropped; a flight to a point has
 * an end time and then asks the script, through EndFly, to let go of it. No event tells of the
 * end: Fly simply becomes null.
 */
#include "battle/weapons/FxScript.h"

#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;

// The direction is normalised here, so speed is in world units a second whatever the length of
// dir.
FxFlyStraightDir::FxFlyStraightDir(FxScript& script, Vector3 dir, float speed)
    : _script(&script), _transform(&script.GetTransform()), _dir(engine::math::Normalized(dir)), _speed(speed) {
  HOTFIX_CTOR(script, dir, speed);
}

void FxFlyStraightDir::Update() {
  HOTFIX(Update);
  if (engine::Transform* node = _transform.Get()) {
    node->SetPosition(node->Position() + _dir * (_speed * engine::Time::DeltaTime()));
  }
}

// The start is the node's present position, so the node must be placed before this runs. A
// distance of 6 at speed 3, begun at time 10, gives an end time of 12. With a speed of 0 or less
// the first step drops the flight and the effect stays where it is.
FxFlyStraightTarget::FxFlyStraightTarget(FxScript& script, Vector3 to, float speed)
    : _script(&script), _transform(&script.GetTransform()), _speed(speed), to_(to) {
  HOTFIX_CTOR(script, to, speed);
  const Vector3 from = script.GetTransform().Position();
  _dir = engine::math::Normalized(to - from);
  // No speed: the flight could never arrive (and |to − from| / 0 is no time at all).
  _endTime = engine::Time::Now() + (speed > 0 ? glm::distance(to, from) / speed : 0.0f);
}

void FxFlyStraightTarget::Update() {
  HOTFIX(Update);
  FxScript* script = _script.Get();
  engine::Transform* node = _transform.Get();
  if (!script || !node) return;
  if (engine::Time::Now() >= _endTime) {
    // Passes itself, so that only this flight is dropped and not one that has taken its place.
    script->EndFly(this);
    return;
  }
  // Never past the point: the last frame's step is cut to what is left.
  const Vector3 p = node->Position();
  const float left = glm::distance(to_, p);
  const float step = _speed * engine::Time::DeltaTime();
  // With 0.3 left, a step of 0.5 puts the effect on the point itself and a step of 0.2 moves it
  // along _dir.
  node->SetPosition(step >= left ? to_ : p + _dir * step);
}

float FxFlyStraightTarget::EndTime() const {
  HOTFIX(EndTime);
  return _endTime;
}

FxScript::FxScript() { HOTFIX_CTOR(); }

void FxScript::MoveDir(Vector3 from, Vector3 dir, float speed) {
  HOTFIX(MoveDir, from, dir, speed);
  engine::Transform& node = GetTransform();
  node.SetPosition(from);
  const Vector3 d = engine::math::Normalized(dir);
  // A zero direction has nothing to look along: the effect keeps its rotation, and its flight
  // stands still.
  if (d != Vector3(0.0f)) node.SetRotation(engine::math::LookRotation(d));
  _fly = std::make_shared<FxFlyStraightDir>(*this, dir, speed);
}

void FxScript::MoveTargetPos(Vector3 from, Vector3 to, float speed) {
  HOTFIX(MoveTargetPos, from, to, speed);
  engine::Transform& node = GetTransform();
  node.SetPosition(from);
  // A target at the start point gives no direction to face, so the rotation is left alone.
  if (glm::distance(to, from) > engine::math::kNormalizeEpsilon) node.LookAt(to);
  _fly = std::make_shared<FxFlyStraightTarget>(*this, to, speed);
}

void FxScript::Stop() {
  HOTFIX(Stop);
  _fly.reset();
}

void FxScript::Dispose() {
  HOTFIX(Dispose);
  _fly.reset();
  // The component is what gets destroyed, not the game object it sits on.
  engine::Object::Destroy(this);
}

const std::shared_ptr<IFxFly>& FxScript::Fly() const {
  HOTFIX(Fly);
  return _fly;
}

// With no flight running, or another one in _fly, this changes nothing.
void FxScript::EndFly(const IFxFly* fly) {
  HOTFIX(EndFly, fly);
  if (_fly.get() == fly) _fly.reset();
}

void FxScript::Update() {
  HOTFIX(Update);
  if (!_fly) return;
  // The copy keeps the flight alive while its own Update runs, since EndFly may empty _fly in the
  // middle of it.
  std::shared_ptr<IFxFly> fly = _fly;
  fly->Update();
}

void IFxFly::Bind(engine::reflect::ClassBuilder<IFxFly>& c) {
  c.Doc("A flight of an effect: Update steps one frame.");
  c.Method("Update", [](IFxFly& f) { f.Update(); }).Doc("one frame");
}

void FxFlyStraightDir::Bind(engine::reflect::ClassBuilder<FxFlyStraightDir>& c) {
  c.Base<IFxFly>().Doc("An effect flying along a direction for ever.");
  c.Method("Update", &FxFlyStraightDir::Update);
}

void FxFlyStraightTarget::Bind(engine::reflect::ClassBuilder<FxFlyStraightTarget>& c) {
  c.Base<IFxFly>().Doc("An effect flying to a point, where it stays.");
  c.Method("Update", &FxFlyStraightTarget::Update);
  c.Property("EndTime", &FxFlyStraightTarget::EndTime).Doc("when it arrives");
}

void FxScript::Bind(engine::reflect::ClassBuilder<FxScript>& c) {
  using F = FxScript;
  c.Base<engine::Component>().Doc("An effect that flies straight: along a direction, or to a point.");
  c.Method("MoveDir", &F::MoveDir).Params({"from", "dir", "speed"}).Doc("flies along dir at speed, for ever");
  c.Method("MoveTargetPos", &F::MoveTargetPos).Params({"from", "to", "speed"}).Doc("flies to the point at speed");
  c.Method("Stop", &F::Stop).Doc("drops the flight");
  c.Method("Dispose", &F::Dispose).Doc("drops the flight and removes this component");
  c.Property("Fly", &F::Fly).Doc("the running flight, nil for none");
  c.Method("EndFly", &F::EndFly).Params({"fly"}).Doc("drops the flight if it is this one");
}

}  // namespace battle
