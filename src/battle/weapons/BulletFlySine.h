#pragma once
// Flight kind 9: a sine wave about the launch direction at Speed along it, of wavelength
// FlyParam1 and amplitude FlyParam2 (1 each when 0 or less), in the plane that the
// shortest rotation of world right onto the direction gives. Any hit ends the flight.

#include "battle/weapons/IBulletFly.h"

namespace battle {

class BulletFlySine : public BulletFly {
  SCRIPT_CLASS(BulletFlySine)

 public:
  static constexpr float _pi2 = 6.2831855f;

  BulletFlySine(BulletScript& script, const BulletScriptParam& param);

  void Update() override;
  // Ignored.
  void Pass(engine::Vector3 dir) override;

  float Wavelength() const;
  float Amplitude() const;

 private:
  bool _first = true;
  engine::Vector3 _startPosition{0.0f};
  float _startTime = 0;
  float _a = 1;
  float _b = 1;
  engine::Quaternion _rotation{1, 0, 0, 0};
};

}  // namespace battle
