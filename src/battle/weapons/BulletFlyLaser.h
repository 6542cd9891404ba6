#pragma once
// Flight kind 5: a beam, made whole every frame without moving. It reaches MaxDistance
// or the first wall or scene blocker (BulletBlockLayer), less 2; the node faces along it
// and its local scale z is its length. Everything along it is reported nearest first
// (other bullets, when the mask holds the Bullet layer, through onHitBullet), at most a
// hit buffer's 20; a pass is offered on the nearest pawn; at a wall with bounces left it
// raises onBounce with the flattened reflection (the next segment is the scripts' to
// make). Then it ends, every frame.

#include "battle/weapons/IBulletFly.h"

namespace battle {

class BulletFlyLaser : public BulletFly {
  SCRIPT_CLASS(BulletFlyLaser)

 public:
  BulletFlyLaser(BulletScript& script, const BulletScriptParam& param);

  void Update() override;
  // Ignored.
  void Pass(engine::Vector3 dir) override;

  int BounceCount() const;
  int PierceCount() const;

 private:
  int _bounceCount = 0;
  int _pierceCount = 0;
};

}  // namespace battle
