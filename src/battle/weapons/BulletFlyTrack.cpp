/*
 * Flies a bullet at constant speed while turning its course towards a target by a limited angle
 * each frame. Update first bends _dir, then sweeps along the new course, and moves only if
 * TakeLineHit does not claim the frame. The course lives in _dir and carries over from frame to
 * frame, while _track says whether homing is on. Pass resets course, range start and homing
 * together.
 */
#include "battle/weapons/BulletFlyTrack.h"

#include <algorithm>
#include <cmath>

#include "battle/framework/BattleConfig.h"
#include "battle/weapons/BulletScript.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;
using engine::physics::RaycastHit;

BulletFlyTrack::BulletFlyTrack(BulletScript& script, const BulletScriptParam& param)
    : BulletFly(script, param),
      _startPosition(script.GetTransform().Position()),
      _angleSpeed(param.FlyParam1),
      _trackStartDis(param.FlyParam2),
      _dir(param.Direction) {
  HOTFIX_CTOR(script, param);
  _hits.bounceCount = param.CurBounceCount;
  _hits.totalPassCount = param.Pass ? BattleConfig::BulletStraightFlyPassCount : 0;
}

void BulletFlyTrack::Update() {
  HOTFIX(Update);
  BulletScript* s = Live();
  if (!s) return;
  engine::Transform& node = s->GetTransform();
  const float dt = engine::Time::DeltaTime();
  const float step = _param.Speed * dt;
  engine::GameObject* target = s->TrackTarget();
  // The distance is measured from _startPosition, which Pass moves, so after a Pass the bullet
  // again flies straight for _trackStartDis before it homes.
  if (_track && target && glm::length(node.Position() - _startPosition) > _trackStartDis) {
    Vector3 to = target->GetTransform().Position() - node.Position();
    // The turn is about world up, so the target's height must not count towards the angle.
    to.y = 0;
    const float root = std::sqrt(glm::dot(_dir, _dir) * glm::dot(to, to));
    float theta = 0;
    // A target straight above or below leaves to at zero length; theta then stays 0 and nothing is
    // divided by 0. The clamp keeps rounding from pushing the cosine past 1, where acos gives NaN.
    if (root >= 1e-15f) theta = std::acos(std::clamp(glm::dot(_dir, to) / root, -1.0f, 1.0f)) * engine::math::kRad2Deg;
    // Positive turns +z towards +x.
    if (_dir.z * to.x - _dir.x * to.z < 0) theta = -theta;
    // At 180 degrees a second and a frame of 0.02 seconds the limit is 3.6: an angle of -10
    // becomes -3.6, while one of 2 is taken whole, so the course does not swing past the target.
    const float most = _angleSpeed * dt;
    const float turn = std::abs(theta) < most ? theta : (theta < 0 ? -most : most);
    // Normalized again because the result feeds the next frame, where rounding errors in its
    // length would add up.
    _dir = engine::math::Normalized(TurnAboutUp(_dir, turn));
  }
  RaycastHit hit;
  const bool found = s->CheckHit(_first, _dir, hit, step, _param.TargetLayerMask);
  _first = false;
  // _track is handed over so that the hit can switch homing off.
  if (found && TakeLineHit(*this, hit, _param, _hits, _dir, &_track)) return;
  const Vector3 next = node.Position() + step * _dir;
  MoveTo(node, next);
  if (glm::length(next - _startPosition) > _param.MaxDistance) s->InvokeMoveEnd(next);
}

void BulletFlyTrack::Pass(Vector3 dir) {
  HOTFIX(Pass, dir);
  BulletScript* s = Live();
  if (!s) return;
  _param.Direction = dir;
  _dir = dir;
  _startPosition = s->GetTransform().Position();
  _track = true;
}

Vector3 BulletFlyTrack::Direction() const {
  HOTFIX(Direction);
  return _dir;
}

bool BulletFlyTrack::Tracking() const {
  HOTFIX(Tracking);
  return _track;
}

int BulletFlyTrack::BounceCount() const {
  HOTFIX(BounceCount);
  return _hits.bounceCount;
}

int BulletFlyTrack::PierceCount() const {
  HOTFIX(PierceCount);
  return _hits.pierceCount;
}

int BulletFlyTrack::PassCount() const {
  HOTFIX(PassCount);
  return _hits.passCount;
}

void BulletFlyTrack::Bind(engine::reflect::ClassBuilder<BulletFlyTrack>& c) {
  c.Base<IBulletFly>().Doc(
      "Flight kind 8: the straight kind at constant Speed, homing on the track target past FlyParam2 units at "
      "FlyParam1 degrees a second until its first hit.");
  c.Method("Update", &BulletFlyTrack::Update);
  c.Method("Pass", &BulletFlyTrack::Pass).Params({"dir"}).Doc("new direction; the range restarts; homing on again");
  c.Property("Direction", &BulletFlyTrack::Direction).Doc("its own flight direction");
  c.Property("Tracking", &BulletFlyTrack::Tracking).Doc("homing is on");
  c.Property("BounceCount", &BulletFlyTrack::BounceCount).Doc("bounces made");
  c.Property("PierceCount", &BulletFlyTrack::PierceCount).Doc("units pierced");
  c.Property("PassCount", &BulletFlyTrack::PassCount).Doc("passes offered");
}

}  // namespace battle
