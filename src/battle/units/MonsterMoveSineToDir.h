#pragma once
// A sine wave about a direction: at a fixed speed along it (not scaled by the monster's
// speed rate), swinging to the side by an amplitude over a wavelength, in the plane that
// the shortest turn of world +x onto the direction gives. The monster faces where it
// goes. The curve is a function of the time since the start, so after blocked frames
// (each raising the monster's onMoveEnd(false)) it rejoins its curve in one move. No
// knock-back while it runs.

#include "battle/units/IMonsterMove.h"

namespace battle {

class MonsterMoveSineToDir : public MonsterMove {
  SCRIPT_CLASS(MonsterMoveSineToDir)

 public:
  static constexpr float _pi2 = 6.2831855f;

  // A wavelength `a` or amplitude `b` of 0 or less is 1.
  MonsterMoveSineToDir(MonsterScript& script, engine::Vector3 dir, float speed, float a, float b, int collideLayerMask);

  void Update() override;
  void Stop() override;
  bool CanBeRepulsed() override;

  float Wavelength() const;
  float Amplitude() const;
  int CollideLayerMask() const;

 private:
  float _speed = 0;
  int _collideLayerMask = 0;
  float _startTime = 0;
  engine::Vector3 _startPosition{0.0f};
  float _a = 1;
  float _b = 1;
  engine::Quaternion _rotation{1, 0, 0, 0};
};

}  // namespace battle
