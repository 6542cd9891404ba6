#pragma once
// Flight kind 8: the straight kind at a constant Speed that homes on the bullet's track
// target once it is farther than FlyParam2 from where it started, turning at most
// FlyParam1 degrees a second about world up. It finds walls with its sphere like any
// obstacle; its first hit ends the homing, and a Pass turns it on again.

#include "battle/weapons/IBulletFly.h"
#include "battle/weapons/LineHit.h"

namespace battle {

class BulletFlyTrack : public BulletFly {
  SCRIPT_CLASS(BulletFlyTrack)

 public:
  BulletFlyTrack(BulletScript& script, const BulletScriptParam& param);

  void Update() override;
  // New direction, the range restarts here, and homing is on again.
  void Pass(engine::Vector3 dir) override;

  engine::Vector3 Direction() const;
  bool Tracking() const;
  int BounceCount() const;
  int PierceCount() const;
  int PassCount() const;

 private:
  bool _first = true;
  engine::Vector3 _startPosition{0.0f};
  float _angleSpeed = 0;
  float _trackStartDis = 0;
  engine::Vector3 _dir{0.0f};
  LineHits _hits;
  bool _track = true;
};

}  // namespace battle
