#pragma once
// A monster in battle, bosses included. The scripts decide what it does (when it enters,
// where it goes, when it attacks, when it is retired); this component carries that out
// frame by frame and reports through six events. At most one of each runs at a time,
// side by side: a birth motion (IMonsterBorn, ending with onBornOver), a movement
// (IMonsterMove, until its stop time, ending with onMoveEnd(true)), a knock-back
// (MonsterMoveRepulsed, a few frames beside the movement), and turning towards an aim
// target while no movement runs; following an anchor overrides them all.
//
// The monster's own object carries a capsule collider, made a trigger by Init: the body
// every collision-tested move sweeps (MonsterCapsuleMove). Hit points, damage and death
// are the scripts'; the unit matters (type, muzzles, flashes) are its PawnScript's.
//
// Per frame, in this order: an anchor that is set and not gone is copied (position, then
// rotation) and nothing else steps, though the stop time runs on; else the birth steps,
// then the knock-back (dropped once over); then, with no movement, one aim step; with one
// before its stop time, its step; after it, its Stop, the distance events off and
// onMoveEnd(true).
//
// Events are raised in the middle of that step. A listener may start, stop or replace
// anything, Dispose the monster or destroy it (at once too): the step then ends there.
// Before Init and after Dispose the monster takes no steps.

#include <memory>
#include <string_view>

#include "battle/units/MonsterAnimatorHit.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace engine::physics {
class CapsuleCollider;
class Collider;
}  // namespace engine::physics

namespace battle {

class IMonsterBorn;
class IMonsterMove;
class MonsterAnimator;
class MonsterMeleeColliderScript;
class MonsterMoveEventGen;
class MonsterMoveRepulsed;
class TurretScript;

class MonsterScript : public engine::Component {
  SCRIPT_CLASS(MonsterScript)

 public:
  // true: a movement's time is out (or the vertical kind arrived); false: it is blocked.
  using OnMoveEndHandler = engine::Event<bool>;
  // point, normal where the melee collider touches the player's tank
  using OnCollideMasterHandler = engine::Event<engine::Vector3, engine::Vector3>;
  using OnAnimHitHandler = engine::Event<const MonsterAnimatorHit&>;
  // the distance mark reached since StartMoveEvent
  using OnMoveHandler = engine::Event<float>;
  using OnAnimResetHandler = engine::Event<>;
  using OnBornOverHandler = engine::Event<>;

  static constexpr float AimRotateSpeed = 0.3f;

  MonsterScript();
  ~MonsterScript() override;
  std::string_view TypeName() const override { return "MonsterScript"; }

  OnMoveEndHandler onMoveEnd;
  OnCollideMasterHandler onCollideMaster;
  OnAnimHitHandler onAnimHit;
  OnMoveHandler onMove;
  OnAnimResetHandler onAnimReset;
  OnBornOverHandler onBornOver;
  // The body part that hurts the player on contact (made a trigger by Init); none for a
  // monster that never touches.
  engine::Ref<engine::physics::Collider> MeleeCollider;

  // Sets the monster up: its animator (the turret's animator first), its body capsule
  // and radius (capsule radius × the object's world scale z), whether pushes may move it,
  // its block mask, and the contact reporter on MeleeCollider. Clears any birth,
  // movement, knock-back, aim target and anchor. A monster without a capsule collider is
  // logged; its collision-tested moves are all blocked.
  void Init(bool movable, TurretScript* turret, int blockMask);
  // Drops the animator, the movements, the contact reporter, the anchor and the distance
  // counter; no steps and no contact reports until Init again.
  void Dispose();

  MonsterAnimator* Anim() const;
  float Radius() const;
  bool Movable() const;

  // 1: thrown from `fromPos` onto `toPos` (time unused); 2: walks in from `fromPos` to
  // `toPos` over `time`, against the block mask; any other type: nothing. Replaces a
  // running birth.
  void Born(int bornType, engine::Vector3 fromPos, engine::Vector3 toPos, float time);
  // Drops the birth motion, then raises onBornOver.
  void BornOver();
  void SetMoveSpeedRate(float rate);
  // rawSpeed × the speed rate.
  float Speed(float rawSpeed) const;
  // The distance counter on, from 0.
  void StartMoveEvent();

  // The start operations: each sets the stop time to now + time and replaces a running
  // movement (no Stop, no event); the distance counter is left as it is.
  void MoveToDir(float time, engine::Vector3 dir, float speed, int collideLayerMask, bool bounce);
  // Only when the body's sweep straight across the ground to `targetPos` meets nothing of
  // the mask but the player: then MoveToDir towards it, no bounce, and true.
  bool TryMoveStraightToPosition(float time, engine::Vector3 targetPos, float speed, int collideLayerMask);
  void MoveByPath2(float time, float speed, engine::Vector3 p1, engine::Vector3 p2, int collideLayerMask);
  // Faces `dir` and backs away from it.
  void MoveBackToDir(float time, engine::Vector3 dir, float speed, int collideLayerMask);
  void MoveToTarget(float time, engine::Transform* target, float speed, int collideLayerMask);
  void JumpToDir(float time, engine::Vector3 dir, float speed);
  void MoveVertical(float time, float targetY);
  // `collideLayerMask` is not used: the hop passes over everything.
  void SplitMove(float time, engine::Vector3 dir, float speed, float y, int collideLayerMask);
  void MoveSineToDir(float time, engine::Vector3 dir, float speed, float a, float b, int collideLayerMask);
  // Drops the movement without its Stop and without onMoveEnd; the distance counter off;
  // the walk animations off.
  void Stop();

  // A knock-back beside the movement, replacing a running one; false, and nothing, while
  // a movement runs that allows none.
  bool BeRepulsed(engine::Vector3 dir, float distance);
  // Bit TileWall of the block mask: a monster that blocks pushing units.
  bool IsBlock() const;
  // When pushes may move it: MonsterCapsuleMove against the block mask; else false.
  bool MonsterMovePushed(engine::Vector3 motion);
  // The whole motion or none: with a mask above 0, false (and no move) when the body's
  // sweep over the motion + BattleConfig::PawnMinDistance hits the mask, or, for a radius
  // above 0.8, a forward ray at knee height (0.5) over the motion + radius + that margin
  // does; with a mask of 0 or below, no test. A move made is counted by the distance
  // counter. The second form gives the blocking hit (cleared otherwise).
  bool MonsterCapsuleMove(engine::Vector3 motion, int layerMask);
  bool MonsterCapsuleMove(engine::Vector3 motion, int layerMask, engine::physics::RaycastHit& hit);

  // A target to turn towards while no movement runs; none keeps the current one.
  void StartAim(engine::GameObject* target);
  void StopAim();
  // Pauses or resumes the aim, then one aim step at once.
  void PauseAim(bool pause);
  void AimRatio(float ratio);
  // One aim step: the rotation slerped towards looking at the target across the ground
  // by AimRatio × AimRotateSpeed (so its rate follows the frame rate). Nothing while
  // paused, with a ratio of 0 or below, or standing right on the target.
  void TryAim();
  // A linear turn tween towards the position + dir over `time` seconds.
  void Rotate(engine::Vector3 dir, float time);
  // The body capsule and the contact reporter on or off.
  void EnableCollide(bool enable);
  // The body swept forward over radius + distance against the player: true with the
  // hit's point and normal; false with both zero.
  bool MeleeAttack(float distance, engine::Vector3& position, engine::Vector3& normal);
  // Copies that object's position and rotation every frame instead of stepping; none
  // clears it.
  void FollowAnchor(engine::GameObject* anchor);

  // The monster an animator on `from` reports to: walking up from `from` through its
  // parents, none at the first object with a MonsterLod, else the first MonsterScript.
  static MonsterScript* FindOwner(engine::GameObject* from);

  // For inspection and for the movement kinds.
  const std::shared_ptr<IMonsterBorn>& CurrentBorn() const;
  const std::shared_ptr<IMonsterMove>& CurrentMove() const;
  const std::shared_ptr<MonsterMoveRepulsed>& CurrentRepulsed() const;
  const std::shared_ptr<MonsterMoveEventGen>& MoveEvent() const;
  MonsterMeleeColliderScript* Melee() const;
  engine::physics::CapsuleCollider* Capsule() const;
  float StopTime() const;
  engine::GameObject* AimTarget() const;
  bool AimPaused() const;
  float GetAimRatio() const;
  float MoveSpeedRate() const;
  int BlockMask() const;
  engine::GameObject* Anchor() const;
  // Init ran and Dispose has not since.
  bool Ready() const;
  bool Disposed() const;

  void Update() override;

 private:
  // Makes `move` the running movement until now + time.
  void StartMove(float time, std::shared_ptr<IMonsterMove> move);
  // A turn tween towards a point over BattleConfig::MonsterLookAtTime.
  void TurnTowards(engine::Vector3 point);

  std::shared_ptr<MonsterAnimator> _anim;
  engine::Ref<engine::physics::CapsuleCollider> _capsule;
  float _radius = 0;
  std::shared_ptr<MonsterMoveRepulsed> _repulsed;
  std::shared_ptr<IMonsterBorn> _born;
  std::shared_ptr<IMonsterMove> _move;
  float _stopTime = 0;
  engine::Ref<engine::GameObject> _aimTarget;
  bool _pauseAim = false;
  float _aimRatio = 1;
  bool _moveable = false;
  int _blockMask = 0;
  float _moveSpeedRate = 1;
  std::shared_ptr<MonsterMoveEventGen> _moveEvent;
  engine::Ref<MonsterMeleeColliderScript> _melee;
  engine::Ref<engine::GameObject> _followAnchor;
  bool _ready = false;
  bool _disposed = false;
};

}  // namespace battle
