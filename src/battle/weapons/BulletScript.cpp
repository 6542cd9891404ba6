/*
 * Owns a bullet's flight and turns what the flight finds into events. Init copies the record,
 * prepares radius, collider and rotation, and builds the flight object that Update then steps;
 * Return replaces it with a flight back to a node. The flights call back into the CheckHit family
 * for sweeps and into the Invoke methods to raise events. Listeners may stop or restart the bullet
 * from inside those events, so a running step holds its own reference to its flight and has to
 * check whether it still flies the bullet.
 */
#include "battle/weapons/BulletScript.h"

#include <algorithm>

#include "battle/framework/BattleConfig.h"
#include "battle/framework/Layer.h"
#include "battle/framework/PawnScript.h"
#include "battle/weapons/BulletFlyBezier.h"
#include "battle/weapons/BulletFlyCrook.h"
#include "battle/weapons/BulletFlyDrop.h"
#include "battle/weapons/BulletFlyFlamer.h"
#include "battle/weapons/BulletFlyFxChain.h"
#include "battle/weapons/BulletFlyLaser.h"
#include "battle/weapons/BulletFlyParabolic.h"
#include "battle/weapons/BulletFlySine.h"
#include "battle/weapons/BulletFlyStraight.h"
#include "battle/weapons/BulletFlyTrack.h"
#include "battle/weapons/BulletReturnFly.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/HitBuffers.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;
using engine::physics::CollisionWorld;
using engine::physics::QueryTriggerInteraction;
using engine::physics::RaycastHit;
using engine::physics::RaycastHitBuffer;

namespace {

// The flight kinds by FlyType.
std::shared_ptr<IBulletFly> MakeFly(BulletScript& bullet, const BulletScriptParam& p) {
  // An unknown kind gives null, which the rest of the class accepts: Update has no outward flight
  // to step, and Pass reports the end of the move at once.
  switch (p.FlyType) {
    case 1: return std::make_shared<BulletFlyStraight>(bullet, p);
    case 2: return std::make_shared<BulletFlyParabolic>(bullet, p);
    case 3: return std::make_shared<BulletFlyDrop>(bullet, p);
    case 4: return std::make_shared<BulletFlyFxChain>(bullet, p);
    case 5: return std::make_shared<BulletFlyLaser>(bullet, p);
    case 6: return std::make_shared<BulletFlyFlamer>(bullet, p);
    case 7: return std::make_shared<BulletFlyCrook>(bullet, p);
    case 8: return std::make_shared<BulletFlyTrack>(bullet, p);
    case 9: return std::make_shared<BulletFlySine>(bullet, p);
    case 10: return std::make_shared<BulletFlyBezier>(bullet, p);
    default: return nullptr;
  }
}

engine::physics::geom::Shape Sphere(Vector3 centre, float radius) {
  // A radius of 0 is valid and makes the sweep a thin ray, as CheckHitWall uses it; negative
  // values are raised to 0.
  return engine::physics::geom::MakeSphere(engine::physics::geom::dvec3(centre), radius > 0 ? double(radius) : 0.0);
}

}  // namespace

BulletScript::BulletScript() { HOTFIX_CTOR(); }

BulletScript::~BulletScript() = default;

// Order matters here: the flight is built last, because its constructor may read the transform and
// the radius from this bullet. The track target is left alone, so one set before Init stays in
// force.
void BulletScript::Init(const BulletScriptParam& param) {
  HOTFIX(Init, param);
  // The stored record keeps Direction as it was given; only the copy for the flight is normalized.
  // Return later starts from this stored record.
  _param = param;
  _id = param.ID;
  _radius = param.Radius > 0 ? param.Radius : BattleConfig::BulletRadius;
  // The collider is optional. It is what other bullets can hit, so it gets the same radius as this
  // bullet's own sweeps, and is switched off when the bullet cannot be hit.
  if (auto* sphere = GetComponent<engine::physics::SphereCollider>()) {
    if (param.CanBeHit) sphere->SetRadius(_radius);
    sphere->SetEnabled(param.CanBeHit);
  }
  // Pass permission and bonus passes belong to a single flight, so a reused bullet starts without
  // them.
  _inPass = false;
  _bonusPassCount = 0;
  BulletScriptParam flight = param;
  // The flights multiply the direction by distances, so it must have length 1: (0, 0, 5) becomes
  // (0, 0, 1).
  flight.Direction = engine::math::Normalized(param.Direction);
  // A zero direction names no heading, so the node keeps its present rotation.
  if (flight.Direction != Vector3(0.0f)) GetTransform().SetRotation(engine::math::LookRotation(flight.Direction));
  // Whatever flight ran is dropped here; if it is in the middle of its step (a listener
  // started this bullet again), its step holds it until it returns, and ends there.
  _fly.reset();
  // The constructor takes its start position from the transform, so the bullet must be placed
  // before Init is called.
  _fly = MakeFly(*this, flight);
}

// The outward flight has priority: a return flight is stepped only while _fly is empty.
void BulletScript::Update() {
  HOTFIX(Update);
  if (_fly) {
    // Held for the step, so that a listener that stops or restarts the bullet does not
    // free the flight under its own feet.
    std::shared_ptr<IBulletFly> fly = _fly;
    fly->Update();
  } else if (_return) {
    // Held for the same reason as the outward flight: a listener may call Stop during the step.
    std::shared_ptr<BulletReturnFly> back = _return;
    back->Update();
  }
}

// Safe to call from a listener in the middle of a step: Update still holds the flight, which
// learns through Flies or ReturnFly that it has been dropped.
void BulletScript::Stop() {
  HOTFIX(Stop);
  _fly.reset();
  _return.reset();
  _trackTarget.Reset();
}

// Unlike Stop, this keeps the track target.
void BulletScript::Dispose() {
  HOTFIX(Dispose);
  _fly.reset();
  _return.reset();
}

void BulletScript::Pass(Vector3 dir) {
  HOTFIX(Pass, dir);
  if (_fly) {
    // Held during the call, so the flight outlives its own Pass even if something in it drops
    // _fly.
    std::shared_ptr<IBulletFly> fly = _fly;
    fly->Pass(engine::math::Normalized(dir));
  } else {
    // Reached during a return flight too, since only _fly is looked at; the return is not
    // redirected.
    InvokeMoveEnd(GetTransform().Position());
  }
}

void BulletScript::Return(engine::Transform* target) {
  HOTFIX(Return, target);
  // Comes first because the return flight counts itself as running only while there is no outward
  // flight. It also clears the track target.
  Stop();
  // Built from the stored record, so speed, range and layer mask are those of Init. The range is
  // counted from the bullet's present position.
  _return = std::make_shared<BulletReturnFly>(*this, _param, target);
}

void BulletScript::SetPass() {
  HOTFIX(SetPass);
  // Has to be called while onPass is being raised: InvokePass clears the flag just before, so a
  // value set earlier is lost.
  _inPass = true;
}

void BulletScript::BonusPass() {
  HOTFIX(BonusPass);
  // Counts up until the next Init; neither Stop nor Return resets it.
  ++_bonusPassCount;
}

void BulletScript::SetTrackTarget(engine::GameObject* target) {
  HOTFIX(SetTrackTarget, target);
  // Kept as a handle and resolved on every read, so a homing flight sees a new target on its next
  // step.
  _trackTarget = target;
}

int BulletScript::ID() const {
  HOTFIX(ID);
  return _id;
}

float BulletScript::Radius() const {
  HOTFIX(Radius);
  return _radius;
}

bool BulletScript::InPass() const {
  HOTFIX(InPass);
  return _inPass;
}

int BulletScript::BonusPassCount() const {
  HOTFIX(BonusPassCount);
  return _bonusPassCount;
}

engine::GameObject* BulletScript::TrackTarget() const {
  HOTFIX(TrackTarget);
  return _trackTarget.Get();
}

const BulletScriptParam& BulletScript::Param() const {
  HOTFIX(Param);
  return _param;
}

const std::shared_ptr<IBulletFly>& BulletScript::Fly() const {
  HOTFIX(Fly);
  // Returns a reference to the member, which empties when the flight is dropped. A caller that
  // must keep the flight alive across an event needs its own copy, as Update makes.
  return _fly;
}

bool BulletScript::Flies(const IBulletFly* fly) const {
  HOTFIX(Flies, fly);
  // The pointer is compared and never dereferenced, so a flight that has already been replaced may
  // ask about itself and gets false.
  return fly && _fly.get() == fly && !IsDestroying() && !GetGameObject().IsDestroying();
}

const std::shared_ptr<BulletReturnFly>& BulletScript::ReturnFly() const {
  HOTFIX(ReturnFly);
  return _return;
}

// Sweeps begin behind the bullet so that something it already touches is still met from outside.
// With radius 0.5 at z = 10 flying along +z, the start is z = 9, and 7.5 on the first frame, which
// also covers a target close to the muzzle. dir must have length 1 for these distances to hold.
Vector3 BulletScript::GetHitOrigin(bool first, Vector3 dir) const {
  HOTFIX(GetHitOrigin, first, dir);
  Vector3 start = GetTransform().Position() - 2.0f * _radius * dir;
  if (first) start -= 1.5f * dir;
  // Keeps a bullet that flies low or steeply upwards from starting its test below the ground. Only
  // the start is lifted; the direction stays the same.
  if (start.y < 0) start.y = 0;
  return start;
}

float BulletScript::GetHitCheckDis(bool first, float moveDis) const {
  HOTFIX(GetHitCheckDis, first, moveDis);
  // Makes up for the setback in GetHitOrigin and adds one radius ahead. With radius 0.5 and a move
  // of 1 from z = 10, the sweep runs 2.5 from z = 9 to 11.5; on the first frame it runs 4 from 7.5
  // and ends at the same 11.5.
  return moveDis + 3.0f * _radius + (first ? 1.5f : 0.0f);
}

// hitInfo.distance counts from the set-back start, not from the bullet, so it can exceed moveDis.
bool BulletScript::CheckHit(bool first, Vector3 dir, RaycastHit& hitInfo, float moveDis, int layerMask) {
  HOTFIX(CheckHit, first, dir, hitInfo, moveDis, layerMask);
  return CollisionWorld::Current().Cast(Sphere(GetHitOrigin(first, dir), _radius), dir, GetHitCheckDis(first, moveDis),
                                        layerMask, QueryTriggerInteraction::UseGlobal, hitInfo, &GetGameObject());
}

bool BulletScript::CheckHitWall(bool first, Vector3 dir, RaycastHit& hitInfo, float moveDis) {
  HOTFIX(CheckHitWall, first, dir, hitInfo, moveDis);
  // Radius 0 lets a wide bullet slip past wall edges that its sphere would touch. Start and length
  // are the same as in CheckHit, so the two results can be compared.
  return CollisionWorld::Current().Cast(Sphere(GetHitOrigin(first, dir), 0), dir, GetHitCheckDis(first, moveDis),
                                        LayerMask(Layer::TileWall), QueryTriggerInteraction::UseGlobal, hitInfo,
                                        &GetGameObject());
}

int BulletScript::CheckHitAll(bool first, Vector3 dir, float moveDis, RaycastHitBuffer& hitInfoBuffer, int layerMask) {
  HOTFIX(CheckHitAll, first, dir, moveDis, hitInfoBuffer, layerMask);
  // The caller's buffer sets the limit: hits beyond its length are not returned, and entries from
  // the returned count onwards hold nothing of this sweep.
  std::span<RaycastHit> hits = hitInfoBuffer.Span();
  const int n = CollisionWorld::Current().CastAll(Sphere(GetHitOrigin(first, dir), _radius), dir,
                                                  GetHitCheckDis(first, moveDis), layerMask,
                                                  QueryTriggerInteraction::UseGlobal, hits, &GetGameObject());
  // Nearest first; equally near ones keep the order the world gave them. At most the
  // buffer's length, so an insertion sort, which allocates nothing.
  for (int i = 1; i < n; ++i) {
    RaycastHit h = hits[size_t(i)];
    int j = i;
    // Strictly greater, so equal distances are not swapped. For 3, 1, 3 the 1 moves to the front,
    // the first 3 shifts up one, and the last 3 stays behind it.
    for (; j > 0 && hits[size_t(j - 1)].distance > h.distance; --j) hits[size_t(j)] = hits[size_t(j - 1)];
    hits[size_t(j)] = h;
  }
  return n;
}

void BulletScript::InvokeMoveEnd(Vector3 position) {
  HOTFIX(InvokeMoveEnd, position);
  // Only announces the end and leaves _fly and _return in place, so without a Stop from a listener
  // the flight is stepped again next frame.
  onMoveEnd.Raise(position);
}

// A sweep can find the same pawn on several frames in a row, so repeats are dropped here. Hits on
// A, A, B, A are reported as A, B, A; a wall between two hits on A also lets the second through.
void BulletScript::InvokeHit(PawnScript* pawn, Vector3 position, Vector3 hitNormal, int pierceCount, int bounceCount) {
  HOTFIX(InvokeHit, pawn, position, hitNormal, pierceCount, bounceCount);
  if (pawn) {
    // The id may come from the record given to Init, which mutes that pawn from the first frame,
    // and it carries over into a return flight.
    if (pawn->PawnID == _param.LastHitPawnID) return;
    // Stored before the event is raised: if a listener calls Init, the id in the new record is not
    // overwritten afterwards.
    _param.LastHitPawnID = pawn->PawnID;
  } else {
    _param.LastHitPawnID = 0;
  }
  const BulletHitInfo info{pawn ? pawn->PawnID : 0, position, hitNormal, pierceCount, bounceCount};
  onHit.Raise(info);
}

void BulletScript::InvokeHitBullet(BulletScript* bullet, Vector3 position, Vector3 normal) {
  HOTFIX(InvokeHitBullet, bullet, position, normal);
  // The id is compared, not the pointer, so bullets need distinct IDs to be told apart.
  if (!bullet || bullet->IsDestroying() || bullet->_id == _lastHitBulletID) return;
  // Set before raising, so a nested report of the same bullet from a listener is dropped.
  _lastHitBulletID = bullet->_id;
  onHitBullet.Raise(_lastHitBulletID, position, normal);
}

void BulletScript::InvokePass(Vector3 origin, int pawnID) {
  HOTFIX(InvokePass, origin, pawnID);
  // Cleared first, so that after this returns InPass tells whether a listener called SetPass for
  // this very pawn and not for an earlier one.
  _inPass = false;
  onPass.Raise(origin, pawnID);
}

void BulletScript::InvokeBounce(Vector3 origin, Vector3 dir, int bounceCount) {
  HOTFIX(InvokeBounce, origin, dir, bounceCount);
  // Does not touch the hit record: a bounce by itself does not let the last pawn be reported
  // again.
  onBounce.Raise(origin, dir, bounceCount);
}

// PawnID 0 stands for no pawn, which matches how InvokeHit fills the record for a null pawn.
void BulletHitInfo::Bind(engine::reflect::ClassBuilder<BulletHitInfo>& c) {
  c.Doc("What a bullet's hit event carries. A copy.");
  c.Constructor<>();
  c.Field("PawnID", &BulletHitInfo::PawnID).Doc("the hit pawn's id; 0 for a wall, the ground or another obstacle without pawn");
  c.Field("Position", &BulletHitInfo::Position).Doc("the hit point");
  c.Field("Normal", &BulletHitInfo::Normal).Doc("the surface normal there, or (0, 0, 1) for a landing without a surface");
  c.Field("PierceCount", &BulletHitInfo::PierceCount).Doc("pawns pierced before this hit");
  c.Field("BounceCount", &BulletHitInfo::BounceCount).Doc("bounces made so far, one made at this hit included");
}

void BulletScriptParam::Bind(engine::reflect::ClassBuilder<BulletScriptParam>& c) {
  c.Doc("What starts a bullet (BulletScript.Init); a table of its fields serves as well. A copy.");
  c.Constructor<>();
  c.Field("ID", &BulletScriptParam::ID).Doc("the bullet's identity, reported to bullets it hits or is hit by");
  c.Field("Radius", &BulletScriptParam::Radius).Doc("the hit sphere's radius; 0 or less: BattleConfig.BulletRadius");
  c.Field("FlyType", &BulletScriptParam::FlyType).Doc("the flight kind, 1 to 10; any other value: no flight");
  c.Field("FlyParam1", &BulletScriptParam::FlyParam1).Doc("the flight kind's first parameter");
  c.Field("FlyParam2", &BulletScriptParam::FlyParam2).Doc("the flight kind's second parameter");
  c.Field("CanBeHit", &BulletScriptParam::CanBeHit).Doc("the bullet's own sphere collider is on");
  c.Field("Direction", &BulletScriptParam::Direction).Doc("launch direction; any length");
  c.Field("TargetPosition", &BulletScriptParam::TargetPosition).Doc("the target point of kinds that fly to a point");
  c.Field("Speed", &BulletScriptParam::Speed).Doc("world units a second (the flamer's delay in seconds)");
  c.Field("MaxDistance", &BulletScriptParam::MaxDistance).Doc("range from where the flight, or its last pass, began");
  c.Field("TargetLayerMask", &BulletScriptParam::TargetLayerMask).Doc("what the bullet hits");
  // InvokeHit writes this field in the bullet's own copy, so the record the caller passed in stays
  // unchanged.
  c.Field("LastHitPawnID", &BulletScriptParam::LastHitPawnID)
      .Doc("a pawn whose hits are not reported until something else was hit (0: none)");
  c.Field("BounceCount", &BulletScriptParam::BounceCount).Doc("bounces allowed in all");
  c.Field("CurBounceCount", &BulletScriptParam::CurBounceCount).Doc("bounces made already");
  c.Field("Pass", &BulletScriptParam::Pass).Doc("the bullet may pass pawns");
  c.Field("Pierce", &BulletScriptParam::Pierce).Doc("a pawn hit does not end the flight");
  c.Field("Gravity", &BulletScriptParam::Gravity).Doc("the arcing kind's gravity; 0 or less: BattleConfig.Gravity");
}

void BulletScript::Bind(engine::reflect::ClassBuilder<BulletScript>& c) {
  c.Base<engine::Component>().Doc(
      "A bullet: Init starts the flight kind its record names; it steps every frame and reports through onMoveEnd, "
      "onHit, onHitBullet, onPass and onBounce. It never ends itself: after onMoveEnd it goes on until Stop.");
  c.Event("onMoveEnd", &BulletScript::onMoveEnd).Doc("the flight has ended: (position)");
  c.Event("onHit", &BulletScript::onHit).Doc("a pawn, a wall or the ground was hit: (BulletHitInfo)");
  c.Event("onHitBullet", &BulletScript::onHitBullet).Doc("another bullet was hit: (id, point, normal)");
  c.Event("onPass", &BulletScript::onPass).Doc("the bullet may pass a pawn; call SetPass to let it: (point, pawnID)");
  c.Event("onBounce", &BulletScript::onBounce).Doc("a beam bounces: (point, new direction, bounce count)");
  c.Method("Init", &BulletScript::Init).Params({"param"}).Doc("starts the flight kind of param.FlyType");
  c.Method("Stop", &BulletScript::Stop).Doc("drops the flight, the return flight and the track target; no event");
  c.Method("Dispose", &BulletScript::Dispose).Doc("drops the flight and the return flight");
  c.Method("Pass", &BulletScript::Pass).Params({"dir"}).Doc("redirects the flight; without one, onMoveEnd where it is");
  c.Method("Return", &BulletScript::Return).Params({"target"}).Doc("Stop, then fly back to this node");
  c.Method("SetPass", &BulletScript::SetPass).Doc("during onPass: the bullet goes on through the pawn");
  c.Method("BonusPass", &BulletScript::BonusPass).Doc("one more pass in this flight");
  c.Method("SetTrackTarget", &BulletScript::SetTrackTarget).Params({"target"}).Doc("the homing kind's target");
  c.Property("ID", &BulletScript::ID);
  c.Property("Radius", &BulletScript::Radius).Doc("the hit sphere's radius in effect");
  c.Property("InPass", &BulletScript::InPass);
  c.Property("BonusPassCount", &BulletScript::BonusPassCount);
  c.Property("TrackTarget", &BulletScript::TrackTarget);
  c.Property("Param", &BulletScript::Param).Doc("a copy of the record given to Init, its LastHitPawnID kept up to date");
  c.Property("Fly", &BulletScript::Fly).Doc("the running flight kind, or nil");
  c.Property("ReturnFly", &BulletScript::ReturnFly).Doc("the running return flight, or nil");
  c.Method("GetHitOrigin", &BulletScript::GetHitOrigin).Params({"first", "dir"}).Doc("where this frame's hit tests start");
  c.Method("GetHitCheckDis", &BulletScript::GetHitCheckDis).Params({"first", "moveDis"}).Doc("how long they are");
  // hitInfo is left out of the parameter names because it is an output: scripts receive it as the
  // second result.
  c.Method("CheckHit", &BulletScript::CheckHit)
      .Params({"first", "dir", "moveDis", "layerMask"})
      .Doc("the sphere sweep: hit, RaycastHit");
  c.Method("CheckHitWall", &BulletScript::CheckHitWall)
      .Params({"first", "dir", "moveDis"})
      .Doc("a thin ray along the centre line against walls only: hit, RaycastHit");
  // Here the buffer stays a parameter, since the caller provides it and its length limits the
  // hits.
  c.Method("CheckHitAll", &BulletScript::CheckHitAll)
      .Params({"first", "dir", "moveDis", "hitInfoBuffer", "layerMask"})
      .Doc("the sphere sweep, every hit into the buffer, nearest first; how many");
  c.Method("InvokeMoveEnd", &BulletScript::InvokeMoveEnd).Params({"position"});
  c.Method("InvokeHit", &BulletScript::InvokeHit)
      .Params({"pawn", "position", "hitNormal", "pierceCount", "bounceCount"})
      .Doc("raises onHit unless the pawn is the one last reported");
  c.Method("InvokeHitBullet", &BulletScript::InvokeHitBullet)
      .Params({"bullet", "position", "normal"})
      .Doc("raises onHitBullet unless that bullet is gone or the one last reported");
  c.Method("InvokePass", &BulletScript::InvokePass).Params({"origin", "pawnID"}).Doc("clears InPass, then raises onPass");
  c.Method("InvokeBounce", &BulletScript::InvokeBounce).Params({"origin", "dir", "bounceCount"});
}

}  // namespace battle
