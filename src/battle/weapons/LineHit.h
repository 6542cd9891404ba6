#pragma once
// What a hit means to the two kinds that fly a line and keep their hits' counts, the
// straight kind and the tracking kind: a unit is pierced (the flight ends unless
// Pierce), an obstacle bounces the bullet while bounces are left (else the flight ends);
// the bullet rests at the hit point, reports it, and offers a pass on a pawn while passes
// are left. The unit last pierced is ignored: the bullet is still inside it.

#include "battle/weapons/BulletTypes.h"
#include "engine/math/Math.h"
#include "engine/physics/RaycastHit.h"

namespace battle {

class BulletFly;
class BulletScript;

struct LineHits {
  int bounceCount = 0;
  int pierceCount = 0;
  int passCount = 0;
  int totalPassCount = 0;
  int piercePawnID = 0;
};

// False when the hit is the unit last pierced (nothing happened; the bullet moves on
// freely this frame). Otherwise the hit took this frame's step: `dir` is reflected on a
// bounce, and `*homing` (the tracking kind's), when given, is turned off before any event
// is raised, so that a Pass made by a listener turns it on again. Ends early when a
// listener stopped or restarted the bullet.
bool TakeLineHit(const BulletFly& fly, const engine::physics::RaycastHit& hit, const BulletScriptParam& param,
                 LineHits& counts, engine::Vector3& dir, bool* homing = nullptr);

}  // namespace battle
