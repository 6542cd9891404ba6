#pragma once
// Flight kind 3: placed BattleConfig::BulletDropInitY above TargetPosition, it waits
// FlyParam1 seconds and then falls straight down at Speed. It makes no hit test: landing
// (below the target's height; placed at ground level) is its only hit, reported without
// pawn.

#include "battle/weapons/IBulletFly.h"

namespace battle {

class BulletFlyDrop : public BulletFly {
  SCRIPT_CLASS(BulletFlyDrop)

 public:
  BulletFlyDrop(BulletScript& script, const BulletScriptParam& param);

  void Update() override;
  // New direction; range and time restart here.
  void Pass(engine::Vector3 dir) override;

  // When the fall begins.
  float StartTime() const;

 private:
  engine::Vector3 _startPosition{0.0f};
  engine::Vector3 _targetPosition{0.0f};
  float _startTime = 0;
};

}  // namespace battle
