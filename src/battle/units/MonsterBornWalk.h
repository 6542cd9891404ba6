#pragma once
// Birth by walking: the monster stands at its start point facing its end point and walks
// there across the ground over the given time, each step tested against its block mask;
// the birth is over when the time is out or as soon as a step is blocked. The walk
// animation is switched on at the start and left on: the scripts switch it off.

#include "battle/units/IMonsterBorn.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class Transform;
}

namespace battle {

class MonsterScript;

class MonsterBornWalk : public IMonsterBorn {
  SCRIPT_CLASS(MonsterBornWalk)

 public:
  MonsterBornWalk(MonsterScript& script, engine::Vector3 fromPos, engine::Vector3 toPos, float time,
                  int collideLayerMask);

  void Update() override;

  float Speed() const;
  float EndTime() const;

 private:
  engine::Ref<MonsterScript> _script;
  engine::Vector3 _dir{0.0f};
  float _speed = 0;
  float _endTime = 0;
  int _collideLayerMask = 0;
  engine::Ref<engine::Transform> _transform;
};

}  // namespace battle
