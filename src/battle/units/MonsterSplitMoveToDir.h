#pragma once
// The hop of a monster split off another: the jump's ballistic arc under
// BattleConfig::DropItemGravity, moved without collision test; Stop puts the monster at
// its final height. No knock-back while it runs.

#include "battle/units/IMonsterMove.h"

namespace battle {

class MonsterSplitMoveToDir : public MonsterMove {
  SCRIPT_CLASS(MonsterSplitMoveToDir)

 public:
  // `collideLayerMask` is not used: the hop passes over everything.
  MonsterSplitMoveToDir(MonsterScript& script, float time, engine::Vector3 dir, float speed, float y,
                        int collideLayerMask);

  void Update() override;
  void Stop() override;
  bool CanBeRepulsed() override;

  engine::Vector3 Dir() const;
  float YSpeed() const;
  float FinalHeight() const;

 private:
  engine::Vector3 _dir{0.0f};
  float _speed = 0;
  float _y = 0;
  engine::Vector3 _startPosition{0.0f};
  float _startTime = 0;
  float _ySpeed = 0;
};

}  // namespace battle
