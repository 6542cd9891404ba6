#pragma once
// A knock-back: BattleConfig::MoveRepulsedCount pushes in as many frames along a
// direction, each BattleConfig::MoveRepulsedDisRate times the last (2, 1, 0.5 with the
// defaults), tested against the monster's block mask; a blocked push is lost. It runs
// beside the monster's movement and is dropped once over; it has no stop time.

#include "battle/units/IMonsterMove.h"

namespace battle {

class MonsterMoveRepulsed : public MonsterMove {
  SCRIPT_CLASS(MonsterMoveRepulsed)

 public:
  MonsterMoveRepulsed(MonsterScript& script, engine::Vector3 dir, float distance, int moveLayerMask);

  void Update() override;
  void Stop() override;
  bool CanBeRepulsed() override;
  // All its pushes were made.
  bool IsOver() const;

  engine::Vector3 Dir() const;
  // The next push's length.
  float Distance() const;
  int MoveCount() const;

 private:
  engine::Vector3 _dir{0.0f};
  float _distance = 0;
  int _moveLayerMask = 0;
  int _moveCount = 0;
};

}  // namespace battle
