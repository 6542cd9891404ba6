#pragma once
// Walks straight along a horizontal direction at the monster's speed-scaled speed, each
// step tested against the mask. A blocked step is not made; then, without bounce, the
// monster's onMoveEnd(false) is raised (in every blocked frame); with bounce, the
// direction is mirrored on the surface met (kept on the ground) and the monster turns to
// it, going on from the next frame without any event. Also the backwards walk, with the
// direction reversed and no bounce. Stop does nothing; knock-backs may run beside it.

#include "battle/units/IMonsterMove.h"

namespace battle {

class MonsterMoveToDir : public MonsterMove {
  SCRIPT_CLASS(MonsterMoveToDir)

 public:
  MonsterMoveToDir(MonsterScript& script, engine::Vector3 dir, float speed, int collideLayerMask, bool bounce);

  void Update() override;
  void Stop() override;
  bool CanBeRepulsed() override;

  engine::Vector3 Dir() const;
  float RawSpeed() const;
  int CollideLayerMask() const;
  bool Bounce() const;

 private:
  engine::Vector3 _dir{0.0f};
  float _speed = 0;
  int _collideLayerMask = 0;
  bool _bounce = false;
};

}  // namespace battle
