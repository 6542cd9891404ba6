#pragma once
// A bullet: a scene object with this component. The scripts fill a BulletScriptParam and
// call Init; the bullet makes the flight kind its FlyType names, steps it every frame, and
// offers the kinds one hit test: a sphere swept from two radii behind the bullet (so that
// a target it already touches is found) to one radius past where it will be after this
// frame's move. What happens is reported through five events: onMoveEnd, onHit,
// onHitBullet, onPass and onBounce.
//
// The bullet never ends, hides or recycles itself: after it reports the end of its flight
// it goes on with that flight every frame until the scripts call Stop (or Init again).
// Return makes it fly back to a node instead (BulletReturnFly).
//
// Events are raised in the middle of a step. A listener may Stop, Init, Return or destroy
// the bullet (at once too); the step then ends there, touching nothing of the bullet. The
// flights read InPass after onPass and nothing else after an event.
// A bullet's sweeps never find the bullet's own colliders.

#include <memory>
#include <string_view>

#include "battle/weapons/BulletTypes.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace engine::physics {
class RaycastHitBuffer;
class SphereCollider;
}  // namespace engine::physics

namespace battle {

class BulletReturnFly;
class IBulletFly;
class PawnScript;

class BulletScript : public engine::Component {
  SCRIPT_CLASS(BulletScript)

 public:
  BulletScript();
  ~BulletScript() override;
  std::string_view TypeName() const override { return "BulletScript"; }

  OnMoveEndHandler onMoveEnd;
  OnHitHandler onHit;
  OnHitBulletHandler onHitBullet;
  OnPassHandler onPass;
  OnBounceHandler onBounce;

  // Starts a flight of the kind `param.FlyType` names (1 to 10; any other: no flight).
  // Keeps the track target, a return flight and the last bullet hit.
  void Init(const BulletScriptParam& param);
  // Drops the flight, the return flight and the track target. No event.
  void Stop();
  // Drops the flight and the return flight.
  void Dispose();
  // Hands the flight `dir` normalised; without a flight, raises onMoveEnd where the
  // bullet is.
  void Pass(engine::Vector3 dir);
  // Stop, then fly back to `target` with a copy of the record.
  void Return(engine::Transform* target);
  // Lets the bullet go on through the pawn of the onPass being raised.
  void SetPass();
  // One more pass in this flight.
  void BonusPass();
  void SetTrackTarget(engine::GameObject* target);

  int ID() const;
  // The hit sphere's radius in effect.
  float Radius() const;
  bool InPass() const;
  int BonusPassCount() const;
  engine::GameObject* TrackTarget() const;
  // The record given to Init, its direction as passed and its LastHitPawnID updated with
  // every reported hit.
  const BulletScriptParam& Param() const;

  // The start and length of every hit test of a frame: from p − 2r·dir (1.5 further
  // back when `first`, the first frame of a flight), raised to height 0 if below it,
  // over moveDis + 3r (+ 1.5 when `first`).
  engine::Vector3 GetHitOrigin(bool first, engine::Vector3 dir) const;
  float GetHitCheckDis(bool first, float moveDis) const;
  // The sphere sweep, first hit.
  bool CheckHit(bool first, engine::Vector3 dir, engine::physics::RaycastHit& hitInfo, float moveDis, int layerMask);
  // A thin ray along the same line against walls (TileWall) only: a wall is hit only
  // where the bullet's centre line meets it.
  bool CheckHitWall(bool first, engine::Vector3 dir, engine::physics::RaycastHit& hitInfo, float moveDis);
  // The sphere sweep, every hit into the buffer (at most its length), nearest first; how
  // many.
  int CheckHitAll(bool first, engine::Vector3 dir, float moveDis, engine::physics::RaycastHitBuffer& hitInfoBuffer,
                  int layerMask);

  void InvokeMoveEnd(engine::Vector3 position);
  // Nothing when `pawn` is the pawn last reported (LastHitPawnID); a hit without pawn
  // allows the last one again.
  void InvokeHit(PawnScript* pawn, engine::Vector3 position, engine::Vector3 hitNormal, int pierceCount, int bounceCount);
  // Nothing when `bullet` is gone or is the bullet last reported.
  void InvokeHitBullet(BulletScript* bullet, engine::Vector3 position, engine::Vector3 normal);
  // Clears InPass, then raises onPass.
  void InvokePass(engine::Vector3 origin, int pawnID);
  void InvokeBounce(engine::Vector3 origin, engine::Vector3 dir, int bounceCount);

  // The running flight and return flight (null when none).
  const std::shared_ptr<IBulletFly>& Fly() const;
  // `fly` is the running flight and the bullet is not being destroyed: what a flight asks
  // after each event before it goes on.
  bool Flies(const IBulletFly* fly) const;
  const std::shared_ptr<BulletReturnFly>& ReturnFly() const;

  void Update() override;

 private:
  BulletScriptParam _param;
  int _id = 0;
  std::shared_ptr<IBulletFly> _fly;
  int _lastHitBulletID = 0;
  float _radius = 0;
  bool _inPass = false;
  int _bonusPassCount = 0;
  std::shared_ptr<BulletReturnFly> _return;
  engine::Ref<engine::GameObject> _trackTarget;
};

}  // namespace battle
