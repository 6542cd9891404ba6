/*
 * Settles one hit for a flight: it first decides between piercing, bouncing and ending, then moves
 * the bullet and raises hit, pass and move end in that order. The counts live in the caller's
 * LineHits and carry over from one hit to the next.
 */
#include "battle/weapons/LineHit.h"

#include "battle/framework/PawnScript.h"
#include "battle/weapons/BulletScript.h"
#include "battle/weapons/IBulletFly.h"
#include "engine/scene/Transform.h"

namespace battle {

bool TakeLineHit(const BulletFly& fly, const engine::physics::RaycastHit& hit, const BulletScriptParam& param,
                 LineHits& counts, engine::Vector3& dir, bool* homing) {
  BulletScript* bullet = fly.Live();
  if (!bullet) return true;
  PawnScript* pawn = BulletFly::PawnOf(hit);
  bool pierced = false;
  bool ends = true;
  if (BulletFly::IsUnit(pawn)) {
    // An ID of 0 means no unit was pierced yet, so a pawn whose ID is 0 is not skipped here.
    if (counts.piercePawnID != 0 && counts.piercePawnID == pawn->PawnID) return false;
    counts.piercePawnID = pawn->PawnID;
    pierced = true;
    ends = !param.Pierce;
  } else if (counts.bounceCount < param.BounceCount) {
    ++counts.bounceCount;
    dir = BulletFly::FlatReflect(dir, hit.normal);
    ends = false;
  }
  if (homing) *homing = false;
  // What the events need of the pawn is read now: a listener may destroy it.
  const bool hasPawn = pawn != nullptr;
  const int pawnID = hasPawn ? pawn->PawnID : 0;
  BulletFly::MoveTo(bullet->GetTransform(), hit.point);
  bullet->InvokeHit(pawn, hit.point, hit.normal, counts.pierceCount, counts.bounceCount);
  if (!(bullet = fly.Live())) return true;
  // With totalPassCount 1 and a bonus of 1, passes are offered while passCount is 0 or 1.
  if (hasPawn && counts.passCount < counts.totalPassCount + bullet->BonusPassCount()) {
    ++counts.passCount;
    bullet->InvokePass(hit.point, pawnID);
    if (!(bullet = fly.Live()) || bullet->InPass()) return true;
  }
  // Counted after the events, so the first pierce reports pierceCount 0, whereas the first bounce
  // already reports bounceCount 1.
  if (pierced) ++counts.pierceCount;
  // A bounced bullet rests at the hit point until the next frame.
  if (ends) bullet->InvokeMoveEnd(hit.point);
  return true;
}

}  // namespace battle
