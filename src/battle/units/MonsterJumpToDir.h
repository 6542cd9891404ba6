#pragma once
// A jump: a ballistic arc from where the monster stood, along the ground part of a
// direction at a fixed speed (not scaled by the monster's speed rate) and up and down
// under BattleConfig::Gravity, timed to come back to the start height when its time is
// out; moved without collision test. Stop puts the monster on the ground (height 0).
// No knock-back while it runs.

#include "battle/units/IMonsterMove.h"

namespace battle {

class MonsterJumpToDir : public MonsterMove {
  SCRIPT_CLASS(MonsterJumpToDir)

 public:
  MonsterJumpToDir(MonsterScript& script, float time, engine::Vector3 dir, float speed);

  void Update() override;
  void Stop() override;
  bool CanBeRepulsed() override;

  engine::Vector3 Dir() const;
  float YSpeed() const;
  engine::Vector3 StartPosition() const;

 private:
  engine::Vector3 _dir{0.0f};
  float _speed = 0;
  engine::Vector3 _startPosition{0.0f};
  float _startTime = 0;
  float _ySpeed = 0;
};

}  // namespace battle
