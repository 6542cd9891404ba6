#pragma once
// Chases an object across the ground at the monster's speed-scaled speed, turning towards
// it every frame (a new turn tween each frame). A step blocked by a wall is laid along
// the wall instead (its part into the wall's normal dropped), at full step length; when
// that is blocked too, the monster's onMoveEnd(false) is raised. It never reports
// arrival: on its target the monster makes zero moves. A target that is gone leaves the
// monster standing. Knock-backs may run beside it.

#include "battle/units/IMonsterMove.h"

namespace battle {

class MonsterMoveToTarget : public MonsterMove {
  SCRIPT_CLASS(MonsterMoveToTarget)

 public:
  MonsterMoveToTarget(MonsterScript& script, engine::Transform* targetTrans, float speed, int collideLayerMask);

  void Update() override;
  void Stop() override;
  bool CanBeRepulsed() override;

  engine::Transform* Target() const;
  float RawSpeed() const;
  int CollideLayerMask() const;

 private:
  engine::Ref<engine::Transform> _targetTrans;
  float _speed = 0;
  int _collideLayerMask = 0;
};

}  // namespace battle
