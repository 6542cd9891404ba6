#pragma once
// Walks across the ground from point to point of a path at the monster's speed-scaled
// speed, landing exactly on each point (never past it) and turning towards the next; after
// the last point it stands until its time is out. The points' heights are ignored. Only
// the player and the layers not made of units or the stage block it: monsters, scene
// objects, tile walls and water are taken out of its mask, so a path is walked through
// them. A blocked step is not made and not reported. No knock-back while it runs.

#include <vector>

#include "battle/units/IMonsterMove.h"

namespace battle {

class MonsterMoveByPath : public MonsterMove {
  SCRIPT_CLASS(MonsterMoveByPath)

 public:
  MonsterMoveByPath(MonsterScript& script, const std::vector<engine::Vector3>& path, float speed, int collideLayerMask);

  void Update() override;
  void Stop() override;
  bool CanBeRepulsed() override;

  const std::vector<engine::Vector3>& Path() const;
  // The next point's index; the point count once the last is reached.
  int PathIndex() const;
  int ColliderLayerMask() const;

 private:
  std::vector<engine::Vector3> _path;
  int _pathIndex = 0;
  float _speed = 0;
  int _colliderLayerMask = 0;
};

}  // namespace battle
