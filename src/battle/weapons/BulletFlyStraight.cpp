/*
 * Advances a bullet by speed times frame time along a fixed direction, testing the stretch ahead
 * before moving over it. Update adjusts the speed, asks CheckHit for the nearest hit, and leaves
 * the outcome to TakeLineHit, which works on the counters in _hits. If that call does not claim
 * the frame, the bullet moves its full step and the range is checked. Pass changes the direction
 * and the point the range is measured from.
 */
#include "battle/weapons/BulletFlyStraight.h"

#include "battle/framework/BattleConfig.h"
#include "battle/framework/Layer.h"
#include "battle/framework/PawnScript.h"
#include "battle/weapons/BulletScript.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;
using engine::physics::RaycastHit;

// The distance before the speed change is turned into a time at the launch speed: FlyParam1 10 at
// Speed 20 gives 0.5 seconds. Update can then compare clocks instead of summing the distance
// flown.
BulletFlyStraight::BulletFlyStraight(BulletScript& script, const BulletScriptParam& param)
    : BulletFly(script, param),
      _startPosition(script.GetTransform().Position()),
      _startTime(engine::Time::Now()),
      _speed(param.Speed),
      _boostTime(param.FlyParam1 > 0 ? param.FlyParam1 / param.Speed : 0.0f),
      _a(param.FlyParam2) {
  HOTFIX_CTOR(script, param);
  _hits.bounceCount = param.CurBounceCount;
  _hits.totalPassCount = param.Pass ? BattleConfig::BulletStraightFlyPassCount : 0;
}

bool BulletFlyStraight::CheckHit(float moveDis, RaycastHit& hitInfo) {
  HOTFIX(CheckHit, moveDis, hitInfo);
  BulletScript* s = _script.Get();
  if (!s) return false;
  const int mask = _param.TargetLayerMask;
  const int wallBit = LayerMask(Layer::TileWall);
  if ((mask & wallBit) == 0) return s->CheckHit(_first, _param.Direction, hitInfo, moveDis, mask);
  RaycastHit wallHit, otherHit;
  const bool wall = s->CheckHitWall(_first, _param.Direction, wallHit, moveDis);
  // The wall bit is taken out, or the wide sphere would catch walls that the thin ray passes by.
  const bool other = s->CheckHit(_first, _param.Direction, otherHit, moveDis, mask & ~wallBit);
  if (wall && other) {
    // Both distances are taken from the point where the two tests began, so they compare like with
    // like.
    const Vector3 origin = s->GetHitOrigin(_first, _param.Direction);
    // The wall only when strictly nearer: a unit as near as the wall is hit.
    const bool wallNearer = glm::length(wallHit.point - origin) < glm::length(otherHit.point - origin);
    hitInfo = wallNearer ? wallHit : otherHit;
    return true;
  }
  if (wall) hitInfo = wallHit;
  if (other) hitInfo = otherHit;
  return wall || other;
}

void BulletFlyStraight::Update() {
  HOTFIX(Update);
  BulletScript* s = Live();
  if (!s) return;
  engine::Transform& node = s->GetTransform();
  const float dt = engine::Time::DeltaTime();
  // The clock runs from launch and Pass does not reset it, so a redirected bullet keeps its place
  // in the speed schedule.
  if (_boostTime > 0 && engine::Time::Now() > _startTime + _boostTime) {
    // From speed 20 with _a at -10, half a second of this leaves 15, unless the minimum is higher.
    _speed += dt * _a;
    if (_speed < BattleConfig::BulletMinSpeed) _speed = BattleConfig::BulletMinSpeed;
  }
  const float step = _speed * dt;
  RaycastHit hit;
  const bool found = CheckHit(step, hit);
  // Cleared only after the tests, since both the wall ray and the sphere start farther back on the
  // first frame.
  _first = false;
  // True means the hit has settled this frame, so the step is skipped; on false the bullet goes
  // the whole step, past the hit point.
  if (found && TakeLineHit(*this, hit, _param, _hits, _param.Direction)) return;
  const Vector3 next = node.Position() + step * _param.Direction;
  MoveTo(node, next);
  if (glm::length(next - _startPosition) > _param.MaxDistance) s->InvokeMoveEnd(next);
}

void BulletFlyStraight::Pass(Vector3 dir) {
  HOTFIX(Pass, dir);
  BulletScript* s = Live();
  if (!s) return;
  // Used as given: the step length is right only for a unit vector, which BulletScript::Pass
  // provides.
  _param.Direction = dir;
  _startPosition = s->GetTransform().Position();
}

float BulletFlyStraight::Speed() const {
  HOTFIX(Speed);
  return _speed;
}

int BulletFlyStraight::BounceCount() const {
  HOTFIX(BounceCount);
  return _hits.bounceCount;
}

int BulletFlyStraight::PierceCount() const {
  HOTFIX(PierceCount);
  return _hits.pierceCount;
}

int BulletFlyStraight::PassCount() const {
  HOTFIX(PassCount);
  return _hits.passCount;
}

void BulletFlyStraight::Bind(engine::reflect::ClassBuilder<BulletFlyStraight>& c) {
  c.Base<IBulletFly>().Doc(
      "Flight kind 1: straight, with a speed change after FlyParam1 units (FlyParam2 a second); walls by the thin "
      "ray, the rest by the sphere; pierces, bounces and passes as the record allows.");
  c.Method("Update", &BulletFlyStraight::Update);
  c.Method("Pass", &BulletFlyStraight::Pass).Params({"dir"}).Doc("new direction; the range restarts here");
  c.Method("CheckHit", &BulletFlyStraight::CheckHit)
      .Params({"moveDis"})
      .Doc("the wall ray and the sphere, the nearer winning: hit, RaycastHit");
  c.Property("Speed", &BulletFlyStraight::Speed).Doc("the current speed");
  c.Property("BounceCount", &BulletFlyStraight::BounceCount).Doc("bounces made");
  c.Property("PierceCount", &BulletFlyStraight::PierceCount).Doc("units pierced");
  c.Property("PassCount", &BulletFlyStraight::PassCount).Doc("passes offered");
}

}  // namespace battle
