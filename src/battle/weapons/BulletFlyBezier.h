#pragma once
// Flight kind 10: a cubic Bezier curve to TargetPosition over (distance / Speed) seconds,
// bowed towards a random direction of the upper half-sphere drawn from the battle's
// random generator. On the way it hits only layers above Scene (bullets, walls and up:
// bits 0 to 10 of the mask are cleared); it has no range limit, and its arrival is
// reported, the frame after it reached the target, as a hit without pawn.

#include <memory>

#include "battle/weapons/IBulletFly.h"

namespace core {
class BezierMaker;
}  // namespace core

namespace battle {

class BulletFlyBezier : public BulletFly {
  SCRIPT_CLASS(BulletFlyBezier)

 public:
  BulletFlyBezier(BulletScript& script, const BulletScriptParam& param);
  ~BulletFlyBezier() override;

  void Update() override;
  // Ignored.
  void Pass(engine::Vector3 dir) override;
  // Makes the curve from where the bullet is to the target, and starts its clock.
  void BuildBezier();

  int TargetLayerMask() const;
  float TotalTime() const;
  // The curve's point at `progress` (0 the start, 1 the target).
  engine::Vector3 PointAt(float progress) const;

 private:
  int _targetLayerMask = 0;
  std::unique_ptr<core::BezierMaker> _bezier;
  float _startTime = 0;
  float _totalTime = 0;
};

}  // namespace battle
