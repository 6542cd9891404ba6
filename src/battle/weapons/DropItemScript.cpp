/*
 * Moves a drop by handing each frame to one replaceable movement: a bouncing throw or an
 * accelerating flight to a collector. DropItemScript owns that movement in _move, and starting
 * another first drops the old one through DropMove. A movement that finishes calls InvokeMoveEnd
 * on its script, which lets go of it and then raises the event, so the call comes back into a
 * movement that is no longer current. Update holds its own reference to keep the movement alive
 * through this.
 */
#include "battle/weapons/DropItemScript.h"

#include <algorithm>

#include "battle/framework/BattleConfig.h"
#include "battle/framework/BattleRandom.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;

namespace {

// The bounds of a throw's flight time; a list shorter than two repeats its one value.
void ThrowTimes(float& lo, float& hi) {
  const auto& t = BattleConfig::DropItemThrowTime;
  // {0.4, 0.8} gives 0.4 and 0.8, {0.5} gives 0.5 twice, and an empty list gives 0 twice, which
  // makes a throw without flight time.
  lo = t.empty() ? 0.0f : t[0];
  hi = t.size() < 2 ? lo : t[1];
}

}  // namespace

DropItemMoveParabolic::DropItemMoveParabolic(DropItemScript& script, Vector3 target)
    : _script(&script), _transform(&script.GetTransform()) {
  HOTFIX_CTOR(script, target);
  const Vector3 p = script.GetTransform().Position();
  Vector3 h = target - p;
  // Height is left out, so the target's y has no influence on the throw.
  h.y = 0;
  const float a = glm::length(h);
  _dir = a > engine::math::kNormalizeEpsilon ? h / a : Vector3(0.0f);
  float lo = 0, hi = 0;
  ThrowTimes(lo, hi);
  _moveTime = BattleRandom::Range(lo, hi);
  if (_moveTime > 0) {
    _xSpeed = a / _moveTime;
    // Gravity uses up this speed in half of _moveTime, so the arc is back at its launch height
    // after the whole of it. With distance 6, time 1 and gravity 10 the speeds are 6 across and 5
    // up, and the height gained at t = 1 is 5 - 5 = 0.
    _ySpeed = _moveTime * 0.5f * BattleConfig::DropItemGravity;
    _startPosition = p;
  } else {
    // A throw that takes no time lands on its target at once.
    _xSpeed = 0;
    _ySpeed = 0;
    // The launch height is kept: a drop that starts above 0 falls straight down over the target
    // and rests there, as its launch speed is 0.
    _startPosition = {target.x, p.y, target.z};
  }
  _startTime = engine::Time::Now();
}

void DropItemMoveParabolic::Update() {
  HOTFIX(Update);
  DropItemScript* script = _script.Get();
  engine::Transform* node = _transform.Get();
  if (!script || !node) return;
  const float t = engine::Time::Now() - _startTime;
  const float g = BattleConfig::DropItemGravity;
  // The place is worked out from the arc's start and the time since then, not added up frame by
  // frame, so the frame rate does not bend the path.
  const Vector3 flat = _startPosition + _xSpeed * t * _dir;
  const float y = _startPosition.y + _ySpeed * t - 0.5f * g * t * t;
  node->SetPosition({flat.x, std::max(y, 0.0f), flat.z});
  if (y > 0) return;
  // A landing too slow to bounce (or with no upward speed at all, so that a zero minimum
  // does not bounce in place for ever) rests.
  if (_ySpeed < BattleConfig::DropItemBounceMinSpeed || !(_ySpeed > 0)) {
    // Ends the step, because by the time this returns a listener may have started another
    // movement.
    script->InvokeMoveEnd();
    return;
  }
  // Half of both speeds makes the next arc half as long in time and a quarter as wide. Launch
  // speeds of 5, 2.5 and 1.25 against a minimum of 2 give two bounces, then rest at the third
  // landing.
  _ySpeed *= 0.5f;
  _xSpeed *= 0.5f;
  // Start place and start time belong together: the next step measures the new arc from both.
  _startPosition = {flat.x, 0.0f, flat.z};
  _startTime = engine::Time::Now();
}

void DropItemMoveParabolic::Stop() { HOTFIX(Stop); }

float DropItemMoveParabolic::MoveTime() const {
  HOTFIX(MoveTime);
  return _moveTime;
}

float DropItemMoveParabolic::XSpeed() const {
  HOTFIX(XSpeed);
  return _xSpeed;
}

float DropItemMoveParabolic::YSpeed() const {
  HOTFIX(YSpeed);
  return _ySpeed;
}

Vector3 DropItemMoveParabolic::Dir() const {
  HOTFIX(Dir);
  return _dir;
}

DropItemMoveStraight::DropItemMoveStraight(DropItemScript& script, engine::GameObject* target, Vector3 offset)
    : _script(&script), _transform(&script.GetTransform()), _offset(offset) {
  HOTFIX_CTOR(script, target, offset);
  _startPosition = script.GetTransform().Position();
  _targetTrans = target ? &target->GetTransform() : nullptr;
  // Without a target this is the drop's own position and the offset is ignored, so the first step
  // finds distance 0 and ends the movement.
  lastTarget_ = (target ? target->GetTransform().Position() : _startPosition) + (target ? offset : Vector3(0.0f));
  _speed = BattleConfig::DropItemCollectSpeed;
}

void DropItemMoveStraight::Update() {
  HOTFIX(Update);
  DropItemScript* script = _script.Get();
  engine::Transform* node = _transform.Get();
  if (!script || !node) return;
  const float dt = engine::Time::DeltaTime();
  // Speed grows before the step uses it: 8 with an acceleration of 20 and a frame of 0.05 becomes
  // 9, a step of 0.45.
  _speed += dt * BattleConfig::DropItemCollectAcceleration;
  if (const engine::Transform* target = _targetTrans.Get()) lastTarget_ = target->Position() + _offset;
  const Vector3 p = node->Position();
  const float c = glm::distance(lastTarget_, p);
  const float step = _speed * dt;
  // Within 1 unit the drop snaps to the point, as it does when the step would overshoot. This also
  // keeps the division by c below away from zero.
  if (c < 1.0f || step > c) {
    node->SetPosition(lastTarget_);
    script->InvokeMoveEnd();
    return;
  }
  node->SetPosition(p + (lastTarget_ - p) / c * step);
}

void DropItemMoveStraight::Stop() { HOTFIX(Stop); }

float DropItemMoveStraight::Speed() const {
  HOTFIX(Speed);
  return _speed;
}

DropItemScript::DropItemScript() { HOTFIX_CTOR(); }

// Like Stop and Dispose, this ends the movement without onMoveEnd and leaves the drop where it is.
void DropItemScript::Init() {
  HOTFIX(Init);
  DropMove();
}

void DropItemScript::Stop() {
  HOTFIX(Stop);
  DropMove();
}

void DropItemScript::Dispose() {
  HOTFIX(Dispose);
  DropMove();
}

void DropItemScript::MoveThrow(Vector3 target) {
  HOTFIX(MoveThrow, target);
  // Comes before the new movement is built, whose constructor reads the drop's position as its
  // start.
  DropMove();
  _move = std::make_shared<DropItemMoveParabolic>(*this, target);
}

void DropItemScript::MoveStraightTo(engine::GameObject* target, Vector3 offset) {
  HOTFIX(MoveStraightTo, target, offset);
  DropMove();
  _move = std::make_shared<DropItemMoveStraight>(*this, target, offset);
}

// The order matters: dropping after the event would throw away a movement that a listener has just
// started.
void DropItemScript::InvokeMoveEnd() {
  HOTFIX(InvokeMoveEnd);
  DropMove();
  onMoveEnd.Raise();
}

// The reference is to the member itself and changes with the movement; copy the pointer to hold on
// to one.
const std::shared_ptr<IDropItemMove>& DropItemScript::CurrentMove() const {
  HOTFIX(CurrentMove);
  return _move;
}

void DropItemScript::Update() {
  HOTFIX(Update);
  if (!_move) return;
  // Held for the step: the movement may end itself, and a listener start another.
  std::shared_ptr<IDropItemMove> move = _move;
  move->Update();
}

void DropItemScript::DropMove() {
  HOTFIX(DropMove);
  if (!_move) return;
  // _move is emptied before Stop runs, so a call back into DropMove from there finds nothing and
  // returns.
  std::shared_ptr<IDropItemMove> move = std::move(_move);
  _move.reset();
  move->Stop();
}

void IDropItemMove::Bind(engine::reflect::ClassBuilder<IDropItemMove>& c) {
  c.Doc("A movement of a drop: Update steps one frame, Stop is called when it is dropped.");
  // The call is virtual, so a movement held as IDropItemMove runs its own step.
  c.Method("Update", [](IDropItemMove& m) { m.Update(); }).Doc("one frame");
  c.Method("Stop", [](IDropItemMove& m) { m.Stop(); });
}

void DropItemMoveParabolic::Bind(engine::reflect::ClassBuilder<DropItemMoveParabolic>& c) {
  c.Base<IDropItemMove>().Doc("A drop's throw: bouncing arcs under BattleConfig.DropItemGravity.");
  c.Method("Update", &DropItemMoveParabolic::Update);
  c.Method("Stop", &DropItemMoveParabolic::Stop);
  c.Property("MoveTime", &DropItemMoveParabolic::MoveTime).Doc("the first arc's planned time");
  c.Property("XSpeed", &DropItemMoveParabolic::XSpeed).Doc("the current arc's horizontal speed");
  c.Property("YSpeed", &DropItemMoveParabolic::YSpeed).Doc("the current arc's launch speed upwards");
  c.Property("Dir", &DropItemMoveParabolic::Dir).Doc("horizontal unit direction to the target");
}

void DropItemMoveStraight::Bind(engine::reflect::ClassBuilder<DropItemMoveStraight>& c) {
  c.Base<IDropItemMove>().Doc("A drop's flight to its collector, accelerating by BattleConfig.DropItemCollectAcceleration.");
  c.Method("Update", &DropItemMoveStraight::Update);
  c.Method("Stop", &DropItemMoveStraight::Stop);
  c.Property("Speed", &DropItemMoveStraight::Speed).Doc("the current speed");
}

void DropItemScript::Bind(engine::reflect::ClassBuilder<DropItemScript>& c) {
  using D = DropItemScript;
  c.Base<engine::Component>().Doc(
      "An item dropped in battle: thrown out in bouncing arcs (MoveThrow), later flown to its collector "
      "(MoveStraightTo); each movement ends with onMoveEnd.");
  c.Event("onMoveEnd", &D::onMoveEnd).Doc("the movement ended: the drop rests, or reached its collector");
  c.Method("Init", &D::Init).Doc("drops the running movement");
  c.Method("Stop", &D::Stop).Doc("drops the running movement");
  c.Method("Dispose", &D::Dispose).Doc("drops the running movement");
  c.Method("MoveThrow", &D::MoveThrow).Params({"target"}).Doc("throws the drop towards target");
  c.Method("MoveStraightTo", &D::MoveStraightTo)
      .Params({"target", "offset"})
      .Doc("flies the drop to target's position + offset");
  c.Method("InvokeMoveEnd", &D::InvokeMoveEnd).Doc("drops the movement, then onMoveEnd");
  c.Property("CurrentMove", &D::CurrentMove).Doc("the running movement, nil for none");
}

}  // namespace battle
