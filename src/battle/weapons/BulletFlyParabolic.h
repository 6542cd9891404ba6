#pragma once
// Flight kind 2: a shell on an arc through TargetPosition, at Speed horizontally, so that
// it arrives after (horizontal distance) / Speed seconds under the record's gravity (or
// BattleConfig::Gravity). It clears walls during the first half of its flight time. Any
// hit ends the flight, and so does the ground: an arc that dips to height 0 lands there,
// reported as a hit without pawn.

#include "battle/weapons/IBulletFly.h"

namespace battle {

class BulletFlyParabolic : public BulletFly {
  SCRIPT_CLASS(BulletFlyParabolic)

 public:
  BulletFlyParabolic(BulletScript& script, const BulletScriptParam& param);

  void Update() override;
  // Ends the flight where the shell is.
  void Pass(engine::Vector3 dir) override;

  // The planned flight time and the shell's start vertical speed.
  float TotalTime() const;
  float YSpeed() const;
  float GravityInEffect() const;

 private:
  engine::Vector3 _startPosition{0.0f};
  float _startTime = 0;
  float _ySpeed = 0;
  engine::Vector3 _dir{0.0f};
  bool _first = true;
  float _totalTime = 0;
  float _gravity = 0;
};

}  // namespace battle
