// The script-visible surface of MonsterScript and of its record MonsterAnimatorHit.

#include "battle/framework/TurretScript.h"
#include "battle/units/IMonsterBorn.h"
#include "battle/units/IMonsterMove.h"
#include "battle/units/MonsterAnimator.h"
#include "battle/units/MonsterMeleeColliderScript.h"
#include "battle/units/MonsterMoveEventGen.h"
#include "battle/units/MonsterMoveRepulsed.h"
#include "battle/units/MonsterScript.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace battle {

// The default constructor lets scripts make such a record themselves; the six fields are bound
// through member pointers, so they can be reached by name on it.
void MonsterAnimatorHit::Bind(engine::reflect::ClassBuilder<MonsterAnimatorHit>& c) {
  c.Doc("The muzzles of an attack animation's hit moment (PawnScript.GetMuzzle indices, -1 for none). A copy.");
  c.Constructor<>();
  c.Field("MuzzleIndex", &MonsterAnimatorHit::MuzzleIndex);
  c.Field("MuzzleIndex1", &MonsterAnimatorHit::MuzzleIndex1);
  c.Field("MuzzleIndex2", &MonsterAnimatorHit::MuzzleIndex2);
  c.Field("MuzzleIndex3", &MonsterAnimatorHit::MuzzleIndex3);
  c.Field("MuzzleIndex4", &MonsterAnimatorHit::MuzzleIndex4);
  c.Field("MuzzleIndex5", &MonsterAnimatorHit::MuzzleIndex5);
}

// The strings below are the names scripts use, so changing one breaks the scripts that call it
// even though the C++ side still builds. Update is not bound here, nor is the two-argument
// MonsterCapsuleMove.
void MonsterScript::Bind(engine::reflect::ClassBuilder<MonsterScript>& c) {
  using M = MonsterScript;
  c.Base<engine::Component>().Doc(
      "A monster: the scripts start its birth, movements, knock-backs and aim; it steps them every frame and "
      "reports through onMoveEnd, onCollideMaster, onAnimHit, onMove, onAnimReset and onBornOver. Its object "
      "carries a capsule collider, its body.");
  c.Constant("AimRotateSpeed", AimRotateSpeed);
  // Not raised for a movement that is replaced or dropped by Stop, so a script must not wait for
  // it after either.
  c.Event("onMoveEnd", &M::onMoveEnd).Doc("a movement's time is out (true) or it is blocked (false): (ended)");
  c.Event("onCollideMaster", &M::onCollideMaster).Doc("the melee collider touches the player's tank: (point, normal)");
  c.Event("onAnimHit", &M::onAnimHit).Doc("an attack animation reached its hit moment: (MonsterAnimatorHit)");
  c.Event("onMove", &M::onMove).Doc("another BattleConfig.MoveEventInterval travelled: (distance mark)");
  c.Event("onAnimReset", &M::onAnimReset).Doc("the animation entered an idle state");
  c.Event("onBornOver", &M::onBornOver).Doc("the birth motion ended");
  // Has to be set before Init, which reads it once to find or add the reporter. Another collider
  // assigned later gets none until Init runs again.
  c.Field("MeleeCollider", &M::MeleeCollider).Doc("the body part that hurts the player on contact; nil for none");
  c.Method("Init", &M::Init)
      .Params({"movable", "turret", "blockMask"})
      .Doc("sets the monster up: animator, body capsule (made a trigger), radius, block mask, melee reporter");
  c.Method("Dispose", &M::Dispose)
      .Doc("drops animator, movements, melee reporter, anchor and distance counter; no more steps");
  c.Property("Anim", &M::Anim).Doc("the MonsterAnimator; nil before Init and after Dispose");
  c.Property("Radius", &M::Radius).Doc("body radius: capsule radius × world scale z");
  c.Property("Movable", &M::Movable).Doc("pushes may move it");
  // A type other than 1 or 2 also leaves a birth already running as it is.
  c.Method("Born", &M::Born)
      .Params({"bornType", "fromPos", "toPos", "time"})
      .Doc("1: thrown in (time unused); 2: walks in over time; other: nothing");
  // Raises onBornOver even when no birth is running, so a script calling it twice gets the event
  // twice.
  c.Method("BornOver", &M::BornOver).Doc("drops the birth motion, then onBornOver");
  c.Method("SetMoveSpeedRate", &M::SetMoveSpeedRate)
      .Params({"rate"})
      .Doc("multiplies the speed-scaled movements' speeds");
  c.Method("Speed", &M::Speed).Params({"rawSpeed"}).Doc("rawSpeed × the speed rate");
  // Both Stop and the timed end of a movement switch the counter off, so it has to be started
  // again for the next movement that needs it.
  c.Method("StartMoveEvent", &M::StartMoveEvent).Doc("the distance counter on, from 0");
  c.Method("MoveToDir", &M::MoveToDir)
      .Params({"time", "dir", "speed", "collideLayerMask", "bounce"})
      .Doc("straight along dir (on the ground) for time seconds");
  // When it returns false, the movement that was running goes on unchanged and the monster has not
  // turned.
  c.Method("TryMoveStraightToPosition", &M::TryMoveStraightToPosition)
      .Params({"time", "targetPos", "speed", "collideLayerMask"})
      .Doc("MoveToDir towards targetPos when the way there is free (the player aside); whether it started");
  c.Method("MoveByPath2", &M::MoveByPath2)
      .Params({"time", "speed", "p1", "p2", "collideLayerMask"})
      .Doc("along the two-point path, through monsters, scene objects, walls and water");
  c.Method("MoveBackToDir", &M::MoveBackToDir)
      .Params({"time", "dir", "speed", "collideLayerMask"})
      .Doc("faces dir and backs away from it");
  c.Method("MoveToTarget", &M::MoveToTarget)
      .Params({"time", "target", "speed", "collideLayerMask"})
      .Doc("chases the node, sliding along walls");
  c.Method("JumpToDir", &M::JumpToDir).Params({"time", "dir", "speed"}).Doc("a jump, back on the ground after time");
  // With time 0 the next step finds the time already out: the monster is put on targetY and
  // onMoveEnd(true) follows, without a gradual rise.
  c.Method("MoveVertical", &M::MoveVertical).Params({"time", "targetY"}).Doc("rises or sinks to targetY");
  c.Method("SplitMove", &M::SplitMove)
      .Params({"time", "dir", "speed", "y", "collideLayerMask"})
      .Doc("the hop of a split-off monster, ending at height y (collideLayerMask unused)");
  c.Method("MoveSineToDir", &M::MoveSineToDir)
      .Params({"time", "dir", "speed", "a", "b", "collideLayerMask"})
      .Doc("a sine wave about dir, wavelength a and amplitude b");
  // StopTime is not reset, and a birth or knock-back keeps running.
  c.Method("Stop", &M::Stop).Doc("drops the movement without onMoveEnd; distance counter and walk animations off");
  // A refusal leaves an earlier knock-back in place; an accepted call starts a new one without
  // adding the distance the old one still had to go.
  c.Method("BeRepulsed", &M::BeRepulsed)
      .Params({"dir", "distance"})
      .Doc("a knock-back beside the movement; false while a movement runs that allows none");
  c.Method("IsBlock", &M::IsBlock).Doc("bit TileWall of the block mask: it blocks pushing units");
  c.Method("MonsterMovePushed", &M::MonsterMovePushed)
      .Params({"motion"})
      .Doc("when movable, MonsterCapsuleMove against the block mask; else false");
  c.Method("MonsterCapsuleMove",
           static_cast<bool (M::*)(engine::Vector3, int, engine::physics::RaycastHit&)>(&M::MonsterCapsuleMove))
      .Params({"motion", "layerMask"})
      .Doc("the whole motion or none, tested against the mask when it is above 0: moved, and the blocking RaycastHit");
  c.Method("StartAim", &M::StartAim)
      .Params({"target"})
      .Doc("turns towards this object while no movement runs; nil keeps the current");
  c.Method("StopAim", &M::StopAim);
  // Resuming can therefore turn the monster even while a movement runs.
  c.Method("PauseAim", &M::PauseAim).Params({"pause"}).Doc("then one aim step at once");
  c.Method("AimRatio", &M::AimRatio).Params({"ratio"}).Doc("scales the turning rate; 0 or less: no turning");
  c.Method("TryAim", &M::TryAim).Doc("one aim step");
  c.Method("Rotate", &M::Rotate).Params({"dir", "time"}).Doc("a linear turn towards position + dir over time seconds");
  // Init does not change whether the capsule is enabled, so a body switched off here is not
  // switched on again by setting the monster up anew.
  c.Method("EnableCollide", &M::EnableCollide)
      .Params({"enable"})
      .Doc("the body capsule and the melee reporter on or off");
  // Position and normal are outputs in C++ and come back after the hit flag, both zero on a miss;
  // hence the single parameter name.
  c.Method("MeleeAttack", &M::MeleeAttack)
      .Params({"distance"})
      .Doc("the body swept forward over radius + distance against the player: hit, position, normal");
  // Clearing it does not put the monster back: it goes on from the last pose it copied.
  c.Method("FollowAnchor", &M::FollowAnchor)
      .Params({"anchor"})
      .Doc("copies this object's pose every frame; nil clears it");
  // Static, so scripts call it on the class, without a monster in hand.
  c.Static("FindOwner", &M::FindOwner)
      .Params({"from"})
      .Doc("the monster an animator on this object reports to: up through the parents, none past a MonsterLod");
  c.Property("CurrentBorn", &M::CurrentBorn).Doc("the running birth motion, or nil");
  // Already nil when the timed end raises onMoveEnd(true), but still set when a movement raises
  // the event from within its own step, as the vertical one does on crossing its height.
  c.Property("CurrentMove", &M::CurrentMove).Doc("the running movement, or nil");
  c.Property("CurrentRepulsed", &M::CurrentRepulsed).Doc("the running knock-back, or nil");
  c.Property("MoveEvent", &M::MoveEvent).Doc("the distance counter; nil before Init and after Dispose");
  c.Property("Melee", &M::Melee).Doc("the melee reporter, or nil");
  c.Property("Capsule", &M::Capsule).Doc("the body capsule, or nil");
  // Stays at the old value once the movement is gone, so check CurrentMove before relying on it.
  c.Property("StopTime", &M::StopTime).Doc("game time at which the running movement ends");
  c.Property("AimTarget", &M::AimTarget);
  c.Property("AimPaused", &M::AimPaused);
  // Bound as a method, so scripts call it with parentheses; the name AimRatio belongs to the
  // setter.
  c.Method("GetAimRatio", &M::GetAimRatio).Doc("the ratio AimRatio set; 1 after Init");
  c.Property("MoveSpeedRate", &M::MoveSpeedRate);
  c.Property("BlockMask", &M::BlockMask);
  c.Property("Anchor", &M::Anchor).Doc("the object followed, or nil");
  c.Property("Ready", &M::Ready).Doc("Init ran and Dispose has not since");
  // False before the first Init, when Ready is false too, and false again after a new Init.
  c.Property("Disposed", &M::Disposed);
}

}  // namespace battle
