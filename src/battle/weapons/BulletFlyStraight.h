#pragma once
// Flight kind 1: straight at a speed that may change after a while (FlyParam1: the
// distance before the change, FlyParam2: the change per second, down to
// BattleConfig::BulletMinSpeed). Walls are found with the thin ray, everything else with
// the sphere, the nearer winning (a unit at the same distance beats the wall). A unit
// hit ends the flight unless Pierce; the bullet then passes through it without further
// reports of it. An obstacle ends it unless bounces are left: then it bounces off along
// the flattened reflection. With Pass, up to BulletStraightFlyPassCount passes (plus the
// scripts' bonus passes) are offered on pawns; a listener that calls SetPass lets the
// bullet go on. The range restarts with every Pass.

#include "battle/weapons/IBulletFly.h"
#include "battle/weapons/LineHit.h"

namespace battle {

class BulletFlyStraight : public BulletFly {
  SCRIPT_CLASS(BulletFlyStraight)

 public:
  BulletFlyStraight(BulletScript& script, const BulletScriptParam& param);

  void Update() override;
  // New direction; the range is measured from here. Speed, counters and the pierced unit
  // stay.
  void Pass(engine::Vector3 dir) override;
  // The wall ray and the sphere against the rest, the nearer to the hit test's start
  // winning; the sphere alone when the mask holds no walls.
  bool CheckHit(float moveDis, engine::physics::RaycastHit& hitInfo);

  float Speed() const;
  int BounceCount() const;
  int PierceCount() const;
  int PassCount() const;

 private:
  engine::Vector3 _startPosition{0.0f};
  float _startTime = 0;
  float _speed = 0;
  // When the speed starts to change (0: never).
  float _boostTime = 0;
  float _a = 0;
  // Bounces (from CurBounceCount), units pierced, passes offered and allowed, the unit
  // last pierced.
  LineHits _hits;
  bool _first = true;
};

}  // namespace battle
