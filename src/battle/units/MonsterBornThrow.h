#pragma once
// Birth by throw: from its start point the monster flies on an arc at
// BattleConfig::MonsterBornThrowSpeed across the ground, falling at
// BattleConfig::MonsterBornGravity, timed so that it would reach its landing point's
// height over it; the moment its height drops below 0 it is put on the landing point and
// the birth is over. A landing point straight below (or above) the start has no flight
// across: the monster drops from where it starts. Moves go through
// MonsterScript::MonsterCapsuleMove without collision test.

#include "battle/units/IMonsterBorn.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class Transform;
}

namespace battle {

class MonsterScript;

class MonsterBornThrow : public IMonsterBorn {
  SCRIPT_CLASS(MonsterBornThrow)

 public:
  // Places the monster at `fromPos` and tells its animator the flight time (Born).
  MonsterBornThrow(MonsterScript& script, engine::Vector3 fromPos, engine::Vector3 toPos);

  void Update() override;

  // Seconds the arc takes across the ground (0 for a drop).
  float FlightTime() const;
  float YSpeed() const;

 private:
  engine::Ref<MonsterScript> _script;
  engine::Ref<engine::Transform> _transform;
  engine::Vector3 _fromPos{0.0f};
  engine::Vector3 _toPos{0.0f};
  float _startTime = 0;
  float _ySpeed = 0;
  engine::Vector3 _hDir{0.0f};
  float _flightTime = 0;
};

}  // namespace battle
