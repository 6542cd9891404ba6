#pragma once
// Counts the distance a monster travels through its collision-tested moves and raises
// the monster's onMove each time another BattleConfig::MoveEventInterval has been
// covered since the last Start: onMove(0.5), onMove(1.0), ... (a mark is reached only
// when strictly passed). One long move can raise several. Does nothing while off.

#include "engine/math/Math.h"
#include "engine/reflect/Script.h"

namespace battle {

class MonsterScript;

class MonsterMoveEventGen {
  SCRIPT_CLASS(MonsterMoveEventGen)

 public:
  MonsterMoveEventGen();

  // On, both totals 0.
  void Start();
  void Stop();
  void Move(MonsterScript& monster, engine::Vector3 motion);

  bool On() const;
  float TotalDis() const;
  float LastEventDis() const;

 private:
  bool _on = false;
  float _totalDis = 0;
  float _lastEventDis = 0;
};

}  // namespace battle
