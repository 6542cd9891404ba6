/*
 * Walks a monster in a straight line and decides what a blocked step leads to. Each Update tries
 * one step; if it fails, the walk either reports it through onMoveEnd or replaces its direction
 * with the mirrored one. The direction is the only state that changes, and a blocked frame covers
 * no ground in either case.
 */
#include "battle/units/MonsterMoveToDir.h"

#include "battle/units/MonsterScript.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/physics/RaycastHit.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;

// Only the length of dir is normalised; its height part is kept, so callers pass a horizontal
// direction.
MonsterMoveToDir::MonsterMoveToDir(MonsterScript& script, Vector3 dir, float speed, int collideLayerMask, bool bounce)
    : MonsterMove(script),
      _dir(engine::math::Normalized(dir)),
      _speed(speed),
      _collideLayerMask(collideLayerMask),
      _bounce(bounce) {
  HOTFIX_CTOR(script, dir, speed, collideLayerMask, bounce);
}

void MonsterMoveToDir::Update() {
  HOTFIX(Update);
  MonsterScript* s = _script.Get();
  engine::Transform* node = _transform.Get();
  if (!s || !node) return;
  // The speed rate is asked for in each frame, so a change of it takes effect during the walk.
  const float step = s->Speed(_speed) * engine::Time::DeltaTime();
  engine::physics::RaycastHit hit;
  if (s->MonsterCapsuleMove(step * _dir, _collideLayerMask, hit)) return;
  if (!_bounce) {
    // The walk does not end itself here: while it is kept and blocked, the event comes again next
    // frame.
    s->onMoveEnd.Raise(false);
    return;
  }
  // Reverses the part of the direction that runs into the surface. For (0.6, 0, 0.8) against the
  // normal (-1, 0, 0) the dot product is -0.6, and the result is (-0.6, 0, 0.8).
  Vector3 r = _dir - 2.0f * glm::dot(_dir, hit.normal) * hit.normal;
  // A sloping normal would send the monster up or down; dropping y shortens the vector, so it is
  // normalised again to keep the step length right.
  r.y = 0;
  _dir = engine::math::Normalized(r);
  TurnTowards(*node, node->Position() + _dir);
}

void MonsterMoveToDir::Stop() { HOTFIX(Stop); }

bool MonsterMoveToDir::CanBeRepulsed() {
  HOTFIX(CanBeRepulsed);
  return true;
}

Vector3 MonsterMoveToDir::Dir() const {
  HOTFIX(Dir);
  return _dir;
}

float MonsterMoveToDir::RawSpeed() const {
  HOTFIX(RawSpeed);
  return _speed;
}

int MonsterMoveToDir::CollideLayerMask() const {
  HOTFIX(CollideLayerMask);
  return _collideLayerMask;
}

bool MonsterMoveToDir::Bounce() const {
  HOTFIX(Bounce);
  return _bounce;
}

void MonsterMoveToDir::Bind(engine::reflect::ClassBuilder<MonsterMoveToDir>& c) {
  c.Base<IMonsterMove>().Doc(
      "Straight along a horizontal direction at the monster's scaled speed. Blocked: onMoveEnd(false) each frame, or "
      "with bounce the direction mirrored on the surface met and no event.");
  c.Method("Update", &MonsterMoveToDir::Update);
  c.Method("Stop", &MonsterMoveToDir::Stop).Doc("nothing");
  c.Method("CanBeRepulsed", &MonsterMoveToDir::CanBeRepulsed).Doc("true");
  c.Property("Dir", &MonsterMoveToDir::Dir).Doc("the current direction (unit)");
  c.Property("RawSpeed", &MonsterMoveToDir::RawSpeed).Doc("the speed before the monster's speed rate");
  c.Property("CollideLayerMask", &MonsterMoveToDir::CollideLayerMask);
  c.Property("Bounce", &MonsterMoveToDir::Bounce);
}

}  // namespace battle
