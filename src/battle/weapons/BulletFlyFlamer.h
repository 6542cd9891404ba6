#pragma once
// Flight kind 6: a flame that never moves. Speed seconds after it starts (Speed is a
// delay here) it sweeps MaxDistance ahead every frame and reports every hit, nearest
// first, at most a hit buffer's 20, then ends, every frame from then on.

#include "battle/weapons/IBulletFly.h"

namespace battle {

class BulletFlyFlamer : public BulletFly {
  SCRIPT_CLASS(BulletFlyFlamer)

 public:
  BulletFlyFlamer(BulletScript& script, const BulletScriptParam& param);

  void Update() override;
  // Ignored.
  void Pass(engine::Vector3 dir) override;

  // When it first fires.
  float HitTime() const;

 private:
  int _bounceCount = 0;
  int _pierceCount = 0;
  float _hitTime = 0;
  bool _first = true;
};

}  // namespace battle
