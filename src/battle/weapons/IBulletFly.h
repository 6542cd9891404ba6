#pragma once
// A flight kind: how one bullet moves each frame and what its hits mean (the ten kinds
// are BulletFlyStraight ... BulletFlyBezier). BulletScript makes one for the FlyType of
// its record, calls Update once a frame and hands Pass the direction of a pass.
//
// BulletFly holds what every kind holds: the bullet, the kind's own copy of the record
// (its Direction normalised by Init) and the bullet's node. A kind raises the bullet's
// events in the middle of its step; a listener may stop the bullet, start it again or
// destroy it (even at once), so after each event a kind asks Live() afresh and goes on
// only while it is still the bullet's running flight.

#include <memory>

#include "battle/weapons/BulletTypes.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/RaycastHit.h"
#include "engine/reflect/Script.h"

namespace engine {
class Transform;
}

namespace battle {

class BulletScript;
class PawnScript;

class IBulletFly : public std::enable_shared_from_this<IBulletFly> {
  SCRIPT_CLASS(IBulletFly)

 public:
  virtual ~IBulletFly() = default;
  // One frame of flight.
  virtual void Update() = 0;
  // Redirect after a pass (`dir` a unit vector); some kinds ignore it or end the flight.
  virtual void Pass(engine::Vector3 dir) = 0;
};

class BulletFly : public IBulletFly {
 public:
  const BulletScriptParam& Param() const { return _param; }

  // The bullet while this is its running flight; null once the bullet is gone (destroyed,
  // at once too) or being destroyed, stopped, or flying another flight. Found afresh
  // through the bullet's handle, so that it is safe to ask after any event.
  BulletScript* Live() const;

  // Turns the node to look at `p`, then places it there.
  static void MoveTo(engine::Transform& node, engine::Vector3 p);
  // The pawn on the hit node, or null.
  static PawnScript* PawnOf(const engine::physics::RaycastHit& hit);
  // A pawn that is not of type "Scene"; walls, other colliders and scene pawns are
  // obstacles.
  static bool IsUnit(const PawnScript* pawn);
  // `dir` mirrored on the surface of normal `n`, flattened onto the ground and normalised:
  // bounces never leave the ground plane.
  static engine::Vector3 FlatReflect(engine::Vector3 dir, engine::Vector3 n);
  // `dir` turned by `degrees` about world up (+z towards +x for a positive angle).
  static engine::Vector3 TurnAboutUp(engine::Vector3 dir, float degrees);

 protected:
  BulletFly(BulletScript& script, const BulletScriptParam& param);

  engine::Ref<BulletScript> _script;
  BulletScriptParam _param;
  engine::Ref<engine::Transform> _transform;
};

// A landing without a surface reports the world forward as its normal.
inline const engine::Vector3 kLandingNormal{0.0f, 0.0f, 1.0f};

}  // namespace battle
