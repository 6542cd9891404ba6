/*
 * Steers a monster towards a transform that may itself be moving, reading its position afresh in
 * each Update. A step straight at the target is tried first; if that is blocked, one along the
 * obstacle is tried in the same frame, and only when both fail is onMoveEnd raised. No path is
 * planned and no progress is stored between frames.
 */
#include "battle/units/MonsterMoveToTarget.h"

#include "battle/units/MonsterScript.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/physics/RaycastHit.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;

MonsterMoveToTarget::MonsterMoveToTarget(MonsterScript& script, engine::Transform* targetTrans, float speed,
                                         int collideLayerMask)
    : MonsterMove(script), _targetTrans(targetTrans), _speed(speed), _collideLayerMask(collideLayerMask) {
  HOTFIX_CTOR(script, targetTrans, speed, collideLayerMask);
}

void MonsterMoveToTarget::Update() {
  HOTFIX(Update);
  MonsterScript* s = _script.Get();
  engine::Transform* node = _transform.Get();
  const engine::Transform* target = _targetTrans.Get();
  // A target that is gone leaves the monster standing, without an event.
  if (!s || !node || !target) return;
  const float step = s->Speed(_speed) * engine::Time::DeltaTime();
  const Vector3 t = target->Position();
  const Vector3 p = node->Position();
  // The turn gets the target's full position, height included, while the step below uses only the
  // ground part.
  TurnTowards(*node, t);
  const Vector3 d(t.x - p.x, 0.0f, t.z - p.z);
  engine::physics::RaycastHit hit;
  // The step length does not depend on the distance left, so ending the chase near the target is
  // up to the owner.
  if (s->MonsterCapsuleMove(step * engine::math::Normalized(d), _collideLayerMask, hit)) return;
  // Slide: d without its part along the wall's normal (on the ground).
  const Vector3 n = hit.normal;
  // Twice the part of d along the normal, negated; the halving in the next line brings it back to
  // one. For d (3, 0, 4) and the normal (-1, 0, 0), b is 6 and the slide is (0, 0, 4): the part
  // into the wall is gone.
  const float b = -2.0f * (d.x * n.x + d.z * n.z);
  const Vector3 slide((2.0f * d.x + b * n.x) / 2.0f, 0.0f, (2.0f * d.z + b * n.z) / 2.0f);
  // Normalised, so the slide is as long as a free step even at a steep angle to the wall. The
  // second hit is not read.
  if (s->MonsterCapsuleMove(step * engine::math::Normalized(slide), _collideLayerMask, hit)) return;
  s->onMoveEnd.Raise(false);
}

void MonsterMoveToTarget::Stop() { HOTFIX(Stop); }

bool MonsterMoveToTarget::CanBeRepulsed() {
  HOTFIX(CanBeRepulsed);
  return true;
}

// Read through the reference on each call, so callers must expect null once the target is gone.
engine::Transform* MonsterMoveToTarget::Target() const {
  HOTFIX(Target);
  return _targetTrans.Get();
}

float MonsterMoveToTarget::RawSpeed() const {
  HOTFIX(RawSpeed);
  return _speed;
}

int MonsterMoveToTarget::CollideLayerMask() const {
  HOTFIX(CollideLayerMask);
  return _collideLayerMask;
}

void MonsterMoveToTarget::Bind(engine::reflect::ClassBuilder<MonsterMoveToTarget>& c) {
  c.Base<IMonsterMove>().Doc(
      "Chases a node across the ground at the monster's scaled speed, turning towards it every frame and sliding "
      "along walls; onMoveEnd(false) when the slide is blocked too. Never reports arrival.");
  c.Method("Update", &MonsterMoveToTarget::Update);
  c.Method("Stop", &MonsterMoveToTarget::Stop).Doc("nothing");
  c.Method("CanBeRepulsed", &MonsterMoveToTarget::CanBeRepulsed).Doc("true");
  c.Property("Target", &MonsterMoveToTarget::Target).Doc("the chased node; nil once gone");
  c.Property("RawSpeed", &MonsterMoveToTarget::RawSpeed);
  c.Property("CollideLayerMask", &MonsterMoveToTarget::CollideLayerMask);
}

}  // namespace battle
