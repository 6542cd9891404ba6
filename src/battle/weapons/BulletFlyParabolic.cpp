/*
 * Lobs a shell along an arc worked out in advance. The constructor solves for the vertical speed
 * that meets the target, and Update computes the position from the start point and the elapsed
 * time, so the frame rate does not alter the arc. The line between the node and the new point is
 * swept, and the frame ends in one of four ways: a hit, a landing, the range limit or further
 * flight.
 */
#include "battle/weapons/BulletFlyParabolic.h"

#include <cmath>

#include "battle/framework/BattleConfig.h"
#include "battle/framework/Layer.h"
#include "battle/weapons/BulletScript.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;
using engine::physics::RaycastHit;

BulletFlyParabolic::BulletFlyParabolic(BulletScript& script, const BulletScriptParam& param)
    : BulletFly(script, param), _startPosition(script.GetTransform().Position()), _startTime(engine::Time::Now()) {
  HOTFIX_CTOR(script, param);
  // A Gravity of zero or less means the configured default.
  _gravity = param.Gravity > 0 ? param.Gravity : BattleConfig::Gravity;
  Vector3 h = param.TargetPosition - _startPosition;
  // Flight time depends on the ground distance alone; the height difference goes into the vertical
  // speed.
  h.y = 0;
  _totalTime = glm::length(h) / param.Speed;
  // A shell that cannot reach its target in a finite, positive time (no speed, or a
  // target straight below) falls from where it is instead of flying on a number that is
  // not one.
  if (std::isfinite(_totalTime) && _totalTime > 0) {
    // Solves the height equation at _totalTime. For 10 units at Speed 5, gravity 10 and no height
    // difference, the time is 2 and the speed 10: the shell is 5 up after 1 second and back at its
    // start height after 2.
    _ySpeed = (param.TargetPosition.y - _startPosition.y + 0.5f * _gravity * _totalTime * _totalTime) / _totalTime;
  } else {
    // With a zero time the climbing half never applies, so walls count from the first frame.
    _totalTime = 0;
    _ySpeed = 0;
  }
  _dir = engine::math::Normalized(h);
}

void BulletFlyParabolic::Update() {
  HOTFIX(Update);
  BulletScript* s = Live();
  if (!s) return;
  engine::Transform& node = s->GetTransform();
  const float t = engine::Time::Now() - _startTime;
  // Ground distance covered, also used for the range test, so height does not count towards
  // MaxDistance.
  const float along = _param.Speed * t;
  Vector3 p(_startPosition.x + along * _dir.x, _startPosition.y + _ySpeed * t - 0.5f * _gravity * t * t,
            _startPosition.z + along * _dir.z);
  const Vector3 seg = p - node.Position();
  const float step = glm::length(seg);
  // Zero when the shell has hardly moved, as on a first frame with no time elapsed.
  const Vector3 u = step > engine::math::kNormalizeEpsilon ? seg / step : Vector3(0.0f);
  // Walls are cleared on the way up.
  const int mask = t < _totalTime / 2 ? _param.TargetLayerMask & ~LayerMask(Layer::TileWall) : _param.TargetLayerMask;
  RaycastHit hit;
  const bool found = s->CheckHit(_first, u, hit, step, mask);
  // A hit takes precedence over the ground. Landing means height 0, not the target's height, so an
  // arc may go on past a raised target.
  const bool landed = !found && p.y <= 0;
  if (landed) p.y = 0;
  // The node goes to the arc's point even on a hit, and the move end names that point, while the
  // hit is reported at hit.point.
  MoveTo(node, p);
  _first = false;
  if (landed) {
    s->InvokeHit(nullptr, p, kLandingNormal, 0, 0);
    if (Live()) s->InvokeMoveEnd(p);
  } else if (found) {
    s->InvokeHit(PawnOf(hit), hit.point, hit.normal, 0, 0);
    if (Live()) s->InvokeMoveEnd(p);
  } else if (along > _param.MaxDistance) {
    s->InvokeMoveEnd(p);
  }
}

void BulletFlyParabolic::Pass([[maybe_unused]] Vector3 dir) {
  HOTFIX(Pass, dir);
  // The arc is fixed at construction and cannot take a new direction, so a pass finishes the
  // flight.
  if (BulletScript* s = Live()) s->InvokeMoveEnd(s->GetTransform().Position());
}

float BulletFlyParabolic::TotalTime() const {
  HOTFIX(TotalTime);
  return _totalTime;
}

float BulletFlyParabolic::YSpeed() const {
  HOTFIX(YSpeed);
  return _ySpeed;
}

float BulletFlyParabolic::GravityInEffect() const {
  HOTFIX(GravityInEffect);
  return _gravity;
}

void BulletFlyParabolic::Bind(engine::reflect::ClassBuilder<BulletFlyParabolic>& c) {
  c.Base<IBulletFly>().Doc(
      "Flight kind 2: an arc through TargetPosition at Speed horizontally, clearing walls for the first half of its "
      "flight time; ends at any hit or on landing.");
  c.Method("Update", &BulletFlyParabolic::Update);
  c.Method("Pass", &BulletFlyParabolic::Pass).Params({"dir"}).Doc("ends the flight where the shell is");
  c.Property("TotalTime", &BulletFlyParabolic::TotalTime).Doc("the planned flight time");
  c.Property("YSpeed", &BulletFlyParabolic::YSpeed).Doc("the start vertical speed");
  c.Property("Gravity", &BulletFlyParabolic::GravityInEffect).Doc("the gravity in effect");
}

}  // namespace battle
