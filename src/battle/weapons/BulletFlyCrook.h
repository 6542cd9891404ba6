#pragma once
// Flight kind 7: straight at Speed, bending about world up at a speed drawn once from the
// battle's random generator between FlyParam1 and FlyParam2 degrees a second (both
// included); the bend stops growing once it has passed ±90°. Any hit ends the flight.

#include "battle/weapons/IBulletFly.h"

namespace battle {

class BulletFlyCrook : public BulletFly {
  SCRIPT_CLASS(BulletFlyCrook)

 public:
  BulletFlyCrook(BulletScript& script, const BulletScriptParam& param);

  void Update() override;
  // Ignored.
  void Pass(engine::Vector3 dir) override;

  float AngleSpeed() const;
  float CurAngle() const;

 private:
  bool _first = true;
  engine::Vector3 _startPosition{0.0f};
  float _angleSpeed = 0;
  float _curAngle = 0;
};

}  // namespace battle
