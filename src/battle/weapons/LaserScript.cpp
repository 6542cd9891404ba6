/*
 * Drives a beam one frame at a time. Init stores the record and resets the clock and hit state;
 * Update then checks the time, copies the muzzle's pose, casts a ray for the length and sweeps a
 * sphere no farther than that length. The order matters, because the sweep uses the position,
 * direction and length settled just before it. Without a record Update does nothing, and Bind
 * gives scripts the same methods and events.
 */
#include "battle/weapons/LaserScript.h"

#include <algorithm>

#include "battle/framework/BattleConfig.h"
#include "battle/framework/Layer.h"
#include "battle/framework/PawnScript.h"
#include "battle/weapons/LineWeaponParams.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;
using engine::physics::Physics;
using engine::physics::RaycastHit;

LaserScript::LaserScript() { HOTFIX_CTOR(); }

void LaserScript::Init(engine::GameObject* muzzle, engine::GameObject* laserFx, std::shared_ptr<LaserParam> param) {
  HOTFIX(Init, muzzle, laserFx, param);
  _muzzle = muzzle;
  _laserFx = laserFx;
  _param = std::move(param);
  // The record is shared, so this write shows to everyone holding it, and a later beam started
  // with the same record finds the radius already filled in.
  if (_param && _param->Radius <= 0) _param->Radius = BattleConfig::BulletRadius;
  _startTime = engine::Time::Now();
  _lastHitTime = 0;
  // With _lastHitTime at 0, a beam started while the clock is still below the hit interval would
  // have to wait; this flag lets its first sweep through regardless.
  firstHit_ = true;
  length_ = 0;
}

void LaserScript::Dispose() {
  HOTFIX(Dispose);
  _muzzle.Reset();
}

const std::shared_ptr<LaserParam>& LaserScript::Param() const {
  HOTFIX(Param);
  return _param;
}

float LaserScript::StartTime() const {
  HOTFIX(StartTime);
  return _startTime;
}

float LaserScript::LastHitTime() const {
  HOTFIX(LastHitTime);
  return _lastHitTime;
}

float LaserScript::Length() const {
  HOTFIX(Length);
  return length_;
}

void LaserScript::Update() {
  HOTFIX(Update);
  if (!_param) return;
  const float now = engine::Time::Now();
  const float t = std::max(0.0f, now - _startTime);
  // The comparison is strict: with Time = 2 a frame at exactly 2 seconds still moves and hits.
  // This test comes before the muzzle check, so onMoveEnd is raised even after Dispose.
  if (t > _param->Time) {
    onMoveEnd.Raise();
    return;
  }
  engine::GameObject* muzzle = _muzzle.Get();
  if (!muzzle) return;
  engine::Transform& node = GetTransform();
  const engine::Transform& from = muzzle->GetTransform();
  node.SetPositionAndRotation(from.Position(), from.Rotation());
  const Vector3 o = node.Position();
  const Vector3 f = node.Forward();
  RaycastHit wall;
  length_ = Physics::Raycast(o, f, wall, kMaxLength, Layer::BulletBlockLayer) ? wall.distance : kMaxLength;
  if (engine::GameObject* fx = _laserFx.Get()) fx->GetTransform().SetLocalScale({1.0f, 1.0f, length_});
  // Only the sweep is held back; pose, length and effect were already refreshed above. A gap
  // exactly equal to the interval still waits.
  if (!firstHit_ && !(now - _lastHitTime > BattleConfig::LaserHitInterval)) return;
  RaycastHit hit;
  // A miss leaves firstHit_ and _lastHitTime alone, so the sweep is repeated every frame until it
  // touches something, and only then does the pause begin.
  if (!Physics::SphereCast(o, _param->Radius, f, hit, length_, _param->TargetLayerMask)) return;
  firstHit_ = false;
  _lastHitTime = now;
  engine::Transform* target = hit.GetTransform();
  PawnScript* pawn = target ? target->GetGameObject().GetComponent<PawnScript>() : nullptr;
  if (pawn) onHit.Raise(pawn->PawnID, hit.point, hit.normal);
}

void LaserScript::Bind(engine::reflect::ClassBuilder<LaserScript>& c) {
  using L = LaserScript;
  c.Base<engine::Component>().Doc(
      "A sustained beam on a muzzle: stops at the first wall, stretches its effect, reports a pawn it touches at most "
      "every BattleConfig.LaserHitInterval seconds; onMoveEnd every frame once its time is out.");
  c.Constant("kMaxLength", kMaxLength);
  c.Event("onMoveEnd", &L::onMoveEnd).Doc("the beam's time is out (raised every frame from then on)");
  c.Event("onHit", &L::onHit).Doc("the beam touches a pawn: (pawnID, point, normal)");
  c.Method("Init", &L::Init).Params({"muzzle", "laserFx", "param"}).Doc("starts the beam now");
  c.Method("Dispose", &L::Dispose).Doc("forgets the muzzle");
  c.Property("Param", &L::Param);
  c.Property("StartTime", &L::StartTime);
  c.Property("LastHitTime", &L::LastHitTime);
  c.Property("Length", &L::Length).Doc("the beam's length in the last frame");
}

}  // namespace battle
