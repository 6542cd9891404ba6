#pragma once
// Flight kind 4: a chain effect that spans, without moving, from the bullet to one unit
// above TargetPosition (the node faces the target, its local scale z is the span). Every
// frame it sweeps the span, reports what it hits and ends at the target point.

#include "battle/weapons/IBulletFly.h"

namespace battle {

class BulletFlyFxChain : public BulletFly {
  SCRIPT_CLASS(BulletFlyFxChain)

 public:
  BulletFlyFxChain(BulletScript& script, const BulletScriptParam& param);

  void Update() override;
  // Ends the flight where the bullet is.
  void Pass(engine::Vector3 dir) override;

  float TotalDis() const;

 private:
  engine::Vector3 _startPosition{0.0f};
  engine::Vector3 _targetPosition{0.0f};
  float _totalDis = 0;
  engine::Vector3 _dir{0.0f};
  bool _first = true;
};

}  // namespace battle
