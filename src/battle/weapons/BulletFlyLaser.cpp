/*
 * Casts a beam in two sweeps. The first looks for a wall and so settles the length, the second
 * collects what lies within that length. Update then raises the events in a fixed order: hits,
 * pass, bounce, move end. It checks after each of the first three whether the flight is still
 * live, as a listener may end it. Both counters belong to the flight and carry over from frame to
 * frame.
 */
#include "battle/weapons/BulletFlyLaser.h"

#include "battle/framework/Layer.h"
#include "battle/framework/PawnScript.h"
#include "battle/weapons/BulletScript.h"
#include "battle/weapons/PooledHits.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/physics/HitBuffers.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;
using engine::physics::RaycastHit;

// Starts from the bullet's current count, so a beam made after a bounce goes on counting towards
// the same limit.
BulletFlyLaser::BulletFlyLaser(BulletScript& script, const BulletScriptParam& param)
    : BulletFly(script, param), _bounceCount(param.CurBounceCount) {
  HOTFIX_CTOR(script, param);
}

void BulletFlyLaser::Update() {
  HOTFIX(Update);
  BulletScript* s = Live();
  if (!s) return;
  engine::Transform& node = s->GetTransform();
  const Vector3 dir = _param.Direction;
  RaycastHit wallHit;
  const bool wall = s->CheckHit(true, dir, wallHit, _param.MaxDistance, Layer::BulletBlockLayer);
  // With a wall at 12 and MaxDistance 20 the beam is 10 long; with no wall it is 18.
  const float length = (wall ? wallHit.distance : _param.MaxDistance) - 2.0f;
  node.LookAt(node.Position() + (length - 1.0f) * dir);
  node.SetLocalScale(Vector3(1.0f, 1.0f, length));

  {
    PooledHits pooled;
    engine::physics::RaycastHitBuffer& hits = *pooled;
    // Swept over the shortened length, so targets in the last 2 before the wall are not reported.
    const int n = s->CheckHitAll(true, dir, length, hits, _param.TargetLayerMask);
    // Without the Bullet layer in the mask the component lookup is skipped for every hit.
    const bool reportsBullets = (_param.TargetLayerMask & LayerMask(Layer::Bullet)) != 0;
    // The nearest hit's pawn, for the pass, read before any listener runs.
    int nearestPawnID = 0;
    bool nearestHasPawn = false;
    Vector3 nearestPoint(0.0f);
    if (n > 0) {
      if (PawnScript* pawn = PawnOf(hits[0])) {
        nearestHasPawn = true;
        nearestPawnID = pawn->PawnID;
      }
      nearestPoint = hits[0].point;
    }
    for (int i = 0; i < n; ++i) {
      const RaycastHit hit = hits[i];
      engine::physics::Collider* collider = hit.collider.Get();
      if (!collider) continue;  // destroyed by a listener of an earlier hit
      BulletScript* other = reportsBullets ? collider->GetGameObject().GetComponent<BulletScript>() : nullptr;
      if (other) {
        s->InvokeHitBullet(other, hit.point, hit.normal);
      } else {
        PawnScript* pawn = PawnOf(hit);
        // Passes the count before this pawn is added: the first pawn gets 0, the second 1. Hits
        // without a pawn and hits on bullets leave it as it is.
        s->InvokeHit(pawn, hit.point, hit.normal, _pierceCount, _bounceCount);
        if (pawn) ++_pierceCount;
      }
      if (!Live()) return;
    }
    // Offered once, after all hits. If the nearest hit has no pawn there is no pass, even with a
    // pawn further along.
    if (n > 0 && _param.Pass && nearestHasPawn) {
      s->InvokePass(nearestPoint, nearestPawnID);
      if (!Live()) return;
    }
  }
  if (wall && _bounceCount < _param.BounceCount) {
    // Raised before the call, so listeners get the new number. From 0 with BounceCount 2, a beam
    // that stays live raises bounces 1 and 2 on two frames and then no more.
    ++_bounceCount;
    s->InvokeBounce(wallHit.point, FlatReflect(dir, wallHit.normal), _bounceCount);
    if (!Live()) return;
  }
  s->InvokeMoveEnd(node.Position());
}

void BulletFlyLaser::Pass([[maybe_unused]] Vector3 dir) { HOTFIX(Pass, dir); }

int BulletFlyLaser::BounceCount() const {
  HOTFIX(BounceCount);
  return _bounceCount;
}

int BulletFlyLaser::PierceCount() const {
  HOTFIX(PierceCount);
  return _pierceCount;
}

void BulletFlyLaser::Bind(engine::reflect::ClassBuilder<BulletFlyLaser>& c) {
  c.Base<IBulletFly>().Doc(
      "Flight kind 5: a beam to MaxDistance or the first wall, less 2, made every frame: every hit along it nearest "
      "first, a pass on the nearest pawn, a bounce at the wall while bounces are left; ends every frame.");
  c.Method("Update", &BulletFlyLaser::Update);
  c.Method("Pass", &BulletFlyLaser::Pass).Params({"dir"}).Doc("ignored");
  c.Property("BounceCount", &BulletFlyLaser::BounceCount).Doc("bounces raised");
  c.Property("PierceCount", &BulletFlyLaser::PierceCount).Doc("pawns reported, over every frame the beam lives");
}

}  // namespace battle
