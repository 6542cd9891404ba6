/*
 * Walks a monster in a straight line at constant speed until its time is out or a step is blocked.
 * The constructor fixes direction, speed and end time, puts the monster at the start and turns on
 * the walk animation; Update then adds one step per frame. The steps are added up and the monster
 * is never set onto the end point, so where it stops depends on the steps made.
 */
#include "battle/units/MonsterBornWalk.h"

#include <cmath>

#include "battle/units/MonsterAnimator.h"
#include "battle/units/MonsterScript.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;

MonsterBornWalk::MonsterBornWalk(MonsterScript& script, Vector3 fromPos, Vector3 toPos, float time,
                                 int collideLayerMask)
    : _script(script), _collideLayerMask(collideLayerMask), _transform(script.GetTransform()) {
  HOTFIX_CTOR(script, fromPos, toPos, time, collideLayerMask);
  // The height difference is left out, so the steps have no vertical part. From (0, 0, 0) to (3,
  // 2, 4) the length is 5, and over 2 seconds the speed is 2.5.
  const Vector3 across(toPos.x - fromPos.x, 0.0f, toPos.z - fromPos.z);
  const float length = glm::length(across);
  _dir = length > engine::math::kNormalizeEpsilon ? across / length : Vector3(0.0f);
  // No time means no walk (the birth ends in the next step), not a step of infinite length.
  _speed = time > 0 ? length / time : 0.0f;
  _endTime = engine::Time::Now() + time;
  engine::Transform& node = script.GetTransform();
  node.SetPosition(fromPos);
  // Has to follow SetPosition, because the direction to look in depends on where the monster
  // stands.
  node.LookAt(toPos);
  if (MonsterAnimator* anim = script.Anim()) anim->Walk(true, time);
}

void MonsterBornWalk::Update() {
  HOTFIX(Update);
  MonsterScript* s = _script.Get();
  if (!s) return;
  // Tested before moving, so no step is made once the time is out. No move has run yet in this
  // call, so the monster needs no second check here.
  if (engine::Time::Now() > _endTime) {
    s->BornOver();
    return;
  }
  // At a speed of 2.5 a frame of 0.02 seconds moves the monster by 0.05.
  const bool moved = s->MonsterCapsuleMove(_speed * engine::Time::DeltaTime() * _dir, _collideLayerMask);
  // A blocked monster is born where it stands instead of pushing on until the time is out. The
  // move may have removed the monster or begun another birth, so the reference is asked again
  // before the old pointer is used.
  if (!moved && _script.Get() && s->CurrentBorn().get() == this) s->BornOver();
}

float MonsterBornWalk::Speed() const {
  HOTFIX(Speed);
  return _speed;
}

float MonsterBornWalk::EndTime() const {
  HOTFIX(EndTime);
  return _endTime;
}

void MonsterBornWalk::Bind(engine::reflect::ClassBuilder<MonsterBornWalk>& c) {
  c.Base<IMonsterBorn>().Doc(
      "Birth by walking: across the ground to the end point over the given time, against the monster's block mask; "
      "over when the time is out or a step is blocked. The walk animation is left on.");
  c.Method("Update", &MonsterBornWalk::Update);
  c.Property("Speed", &MonsterBornWalk::Speed).Doc("units a second");
  c.Property("EndTime", &MonsterBornWalk::EndTime).Doc("game time at which the walk is over");
}

}  // namespace battle
